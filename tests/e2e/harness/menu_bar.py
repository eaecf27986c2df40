"""The menu bar at the top of a window, driven as a user drives it: a click on a submenu's
title opens the submenu, a click on an item chooses it. Titles and items are found on the
screen, as light text on the menus' dark background, with no accessibility layer."""
import re
import subprocess

from .waiting import wait_until


class MenuBar:
    def __init__(self, window, page):
        """The menu bar of window, which shows page below it."""
        self.window = window
        self.height = window.size()[1] - page.evaluate("innerHeight")
        if self.height <= 0:
            raise AssertionError(f"window {window} shows no menu bar")

    def titles(self):
        """The submenu titles as (left, right) spans of x, from left to right."""
        width = self.window.size()[0]
        pixels = _grab(self.window.desktop, self.window.id)
        columns = set()
        for y in range(3, self.height - 3):
            row = pixels[y * width * 3:(y + 1) * width * 3]
            for x in range(width):
                if max(row[x * 3:x * 3 + 3]) > 120:
                    columns.add(x)
        return _runs(sorted(columns), gap=5)

    def open(self, index, titles_expected):
        """Clicks the title of the index-th submenu; returns the submenu that opens."""
        desktop = self.window.desktop
        # A submenu chosen from a moment ago may still be on its way out.
        wait_until(lambda: not open_popup(desktop), "the last submenu to close", timeout=10)
        titles = wait_until(lambda: _counted(self.titles(), titles_expected),
                            lambda: f"{titles_expected} titles on the menu bar "
                                    f"(found {self.titles()})", timeout=10)
        left, right = titles[index]
        self.window.click((left + right) // 2, self.height // 2)
        popup = wait_until(lambda: open_popup(desktop), "a submenu to open", timeout=10)
        return Submenu(desktop, popup)


class Submenu:
    """An open submenu: a popup window of its own on the screen."""

    def __init__(self, desktop, popup):
        self.desktop = desktop
        self.id, (self.x, self.y, self.width, self.height) = popup

    def item_rows(self):
        """The vertical middle of each text item, top to bottom, inside the popup."""
        pixels = _grab(self.desktop, self.id)
        rows = []
        for y in range(self.height):
            row = pixels[y * self.width * 3:(y + 1) * self.width * 3]
            if any(min(row[x * 3:x * 3 + 3]) > 150 for x in range(4, self.width - 4)):
                rows.append(y)
        return [(top + bottom) // 2 for top, bottom in _runs(rows, gap=4)]

    def wait_items(self, count):
        return wait_until(lambda: _counted(self.item_rows(), count),
                          lambda: f"{count} items in the submenu (found "
                                  f"{len(self.item_rows())})", timeout=10)

    def choose(self, index, count):
        """Clicks the index-th of the submenu's count text items."""
        middle = self.wait_items(count)[index]
        self.desktop.x("xdotool", "mousemove", "--sync", str(self.x + 40),
                       str(self.y + middle), "click", "1")


def open_popup(desktop):
    """The application's menu popup shown on the screen, as (id, (x, y, width, height)), or
    None. Popups are override-redirect windows straight under the root."""
    tree = desktop.x("xwininfo", "-root", "-children")
    for match in re.finditer(r"^\s+(0x[0-9a-f]+) \"kirva-desktop\".*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)",
                             tree, re.M):
        window_id = match.group(1)
        width, height, x, y = (int(match.group(i)) for i in range(2, 6))
        if width <= 10 or height <= 10:
            continue
        info = desktop.x("xwininfo", "-id", window_id, check=False)
        if "IsViewable" in info:
            return window_id, (x, y, width, height)
    return None


def _grab(desktop, window_id):
    """The window's pixels, three bytes (red, green, blue) each, row after row."""
    return subprocess.run(["import", "-window", str(window_id), "-depth", "8", "rgb:-"],
                          env=desktop.env(), capture_output=True, timeout=30).stdout


def _counted(found, count):
    """found when it holds count entries, else None (for wait_until)."""
    return found if len(found) == count else None


def _runs(values, gap):
    """Sorted numbers grouped into (first, last) runs whose neighbours are at most gap apart."""
    runs = []
    for value in values:
        if runs and value - runs[-1][1] <= gap:
            runs[-1][1] = value
        else:
            runs.append([value, value])
    return [tuple(run) for run in runs]

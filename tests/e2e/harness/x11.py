"""What a user does with a window, through xdotool, wmctrl and ImageMagick's import."""
import json
import os
import re
import subprocess
import time

from .waiting import wait_until


class Window:
    def __init__(self, desktop, window_id):
        self.desktop = desktop
        self.id = str(window_id)

    def __repr__(self):
        return f"Window({self.id}, {self.title()!r})"

    def title(self):
        return self.desktop.x("xdotool", "getwindowname", self.id).strip()

    def size(self):
        """The size of the window's content as (width, height), the frame not included."""
        return self._geometry()[1]

    def position(self):
        """Where the window is on the screen as (x, y): the top-left corner of its frame, as
        the window manager places it (and as move() takes it)."""
        return self._geometry()[0]

    def _geometry(self):
        # The content's place on the screen less its offset inside the window manager's frame
        # gives the frame's place.
        info = self.desktop.x("xwininfo", "-id", self.id)
        field = {name: int(value) for name, value in re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$",
                                                                 info, re.M)}
        x = field["Absolute upper-left X"] - field["Relative upper-left X"]
        y = field["Absolute upper-left Y"] - field["Relative upper-left Y"]
        return (x, y), (field["Width"], field["Height"])

    def resize(self, width, height):
        """Asks the window manager for a new size, as dragging a border would; the window
        manager applies the window's size limits."""
        self.desktop.x("wmctrl", "-i", "-r", self.id, "-e", f"0,-1,-1,{width},{height}")

    def move(self, x, y):
        self.desktop.x("wmctrl", "-i", "-r", self.id, "-e", f"0,{x},{y},-1,-1")

    def wait_size(self, predicate, what, timeout=10):
        return wait_until(lambda: predicate(self.size()) and self.size(),
                          lambda: f"{what} (size is {self.size()})", timeout)

    def maximize(self):
        self.desktop.x("wmctrl", "-i", "-r", self.id, "-b", "add,maximized_vert,maximized_horz")

    def minimize(self):
        self.desktop.x("xdotool", "windowminimize", "--sync", self.id)

    def activate(self):
        self.desktop.x("xdotool", "windowactivate", "--sync", self.id)

    def key(self, *keys):
        """Types keys (xdotool names such as "ctrl+q", "Return") into the window."""
        self.activate()
        self.desktop.x("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.activate()
        self.desktop.x("xdotool", "type", "--delay", "20", text)

    def click(self, x, y, button=1):
        """Clicks at (x, y) inside the window's content."""
        self.activate()
        self.desktop.x("xdotool", "mousemove", "--window", self.id, "--sync", str(x), str(y),
                       "click", str(button))

    def click_on(self, page, selector, button=1):
        """Clicks the middle of the first element matching a CSS selector in page, which this
        window shows below its menu bar."""
        x, y, viewport_height = page.evaluate(
            f"(function () {{ const r = document.querySelector({json.dumps(selector)})"
            ".getBoundingClientRect(); return [Math.round(r.left + r.width / 2),"
            " Math.round(r.top + r.height / 2), innerHeight]; })()")
        menu_bar_height = self.size()[1] - viewport_height
        self.click(x, y + menu_bar_height, button=button)

    def close(self):
        """Closes the window as its title bar's close button does (WM_DELETE_WINDOW)."""
        self.desktop.x("wmctrl", "-i", "-c", self.id)

    def is_minimized(self):
        """True while the window is iconified (ICCCM WM_STATE Iconic)."""
        out = self.desktop.x("xprop", "-id", self.id, "WM_STATE", check=False)
        return "Iconic" in out

    def is_active(self):
        out = self.desktop.x("xdotool", "getactivewindow", check=False).strip()
        return out == self.id

    def screenshot(self, name, page=None):
        """Saves the window as the user sees it to <test folder>/<name>.png; returns the path.
        WebKit shows a page's first picture a while after its load event: given the page the
        window shows, this waits until the page has drawn two frames, then until the window's
        pixels hold still."""
        if page is not None:
            page.wait_frames_drawn()
        wait_until(self._still_pixels, "the window's picture to hold still", timeout=10)
        path = os.path.join(self.desktop.workdir, name + ".png")
        self.desktop.x("import", "-window", self.id, path)
        return path

    def color_at(self, x, y):
        """The (red, green, blue) the window shows at (x, y) of its content."""
        width = self.size()[0]
        offset = (y * width + x) * 3
        return tuple(self._pixels()[offset:offset + 3])

    def _still_pixels(self):
        grab = self._pixels()
        time.sleep(0.2)
        return grab == self._pixels()

    def _pixels(self):
        return subprocess.run(["import", "-window", self.id, "-depth", "8", "rgb:-"], env=self.desktop.env(),
                              capture_output=True, timeout=30).stdout


def find_windows(desktop, name_pattern=None, pid=None):
    """The top-level windows the window manager shows (minimised ones included), by title (a
    regular expression matched against the whole title) and/or by the owning process."""
    windows = []
    for line in _list_clients(desktop).splitlines():
        fields = line.split(None, 4)
        window_id, window_pid = fields[0], fields[2]
        title = fields[4] if len(fields) > 4 else ""
        if pid is not None and window_pid != str(pid):
            continue
        if name_pattern is not None and not re.fullmatch(name_pattern, title):
            continue
        windows.append(Window(desktop, int(window_id, 16)))
    return windows


def _list_clients(desktop, attempts=5):
    """wmctrl's client list. A window that goes away while wmctrl reads its properties makes
    it fail with BadWindow; the list is then read again rather than taken as empty."""
    for _ in range(attempts - 1):
        result = subprocess.run(["wmctrl", "-l", "-p"], env=dict(desktop.env()),
                                capture_output=True, text=True, timeout=30)
        if result.returncode == 0:
            return result.stdout
        if "BadWindow" not in result.stderr:
            break
    return desktop.x("wmctrl", "-l", "-p")


def wait_window(desktop, title, pid=None, timeout=30):
    """Waits for a visible window titled exactly title and returns it."""
    pattern = re.escape(title)
    found = wait_until(lambda: find_windows(desktop, pattern, pid),
                       f"a window titled {title!r}", timeout)
    return found[0]


def run_x_tool(env, argv, check=True):
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr}")
    return result.stdout

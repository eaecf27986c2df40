"""The menu bar as the application publishes it to the desktop: GTK exports the application's
menu model on the session bus (interface org.gtk.Menus) and names the bus and object path in
the window's _GTK_UNIQUE_BUS_NAME and _GTK_MENUBAR_OBJECT_PATH properties. Read here as the
labels of each submenu, top to bottom, so a test can compare texts instead of pixels."""
import re

from gi.repository import GLib


def _window_property(window, name):
    out = window.desktop.x("xprop", "-id", window.id, name, check=False)
    match = re.search(r'= "([^"]*)"', out)
    return match.group(1) if match else None


def _start(desktop, bus_name, path, groups):
    """The menus of the given groups: {(group, menu): [item attributes and links]}."""
    subscription = "[" + ", ".join(f"uint32 {group}" for group in groups) + "]"
    out = desktop.x("gdbus", "call", "--session", "--dest", bus_name, "--object-path", path,
                    "--method", "org.gtk.Menus.Start", subscription)
    (menus,) = GLib.Variant.parse(None, out.strip(), None, None).unpack()
    return {(group, menu): items for group, menu, items in menus}


def exported_menu_bar(window):
    """The window's menu bar as [(submenu label, [item labels in order])], or None while the
    window does not name its exported menu bar. Sections are flattened; separators between
    them are not items of the model."""
    bus_name = _window_property(window, "_GTK_UNIQUE_BUS_NAME")
    path = _window_property(window, "_GTK_MENUBAR_OBJECT_PATH")
    if not bus_name or not path:
        return None
    menus, fetched, wanted = {}, set(), {0}
    while wanted - fetched:
        groups = sorted(wanted - fetched)
        fetched |= set(groups)
        for key, items in _start(window.desktop, bus_name, path, groups).items():
            menus[key] = items
            for item in items:
                for link in (":section", ":submenu"):
                    if link in item:
                        wanted.add(item[link][0])

    def entries(key):
        """The items of a menu, sections opened, as (label, submenu key or None)."""
        found = []
        for item in menus.get(key, []):
            if ":section" in item:
                found += entries(tuple(item[":section"]))
            else:
                found.append((item.get("label"), tuple(item[":submenu"]) if ":submenu" in item
                              else None))
        return found

    return [(label, [text for text, _ in entries(submenu)]) for label, submenu in entries((0, 0))]

"""A small application from which a file can be dragged, as from a file manager: one window
titled "drag source" that offers the address of the file given on the command line.

    /usr/bin/python3 drag_source.py /path/to/file

It prints "begin" when a drag starts, "failed <reason>" when no window took the file, and "end"
when the drag is over, one line each, flushed at once."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

URI_LIST = 0


def say(line):
    print(line, flush=True)


def main(path):
    uri = GLib.filename_to_uri(path, None)
    window = Gtk.Window(title="drag source")
    window.set_default_size(300, 200)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    window.add(area)

    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                         [Gtk.TargetEntry.new("text/uri-list", 0, URI_LIST)],
                         Gdk.DragAction.COPY)
    area.connect("drag-begin", lambda *_: say("begin"))
    area.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([uri]))
    area.connect("drag-end", lambda *_: say("end"))
    area.connect("drag-failed", lambda w, ctx, result: say(f"failed {result.value_nick}") or False)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1])

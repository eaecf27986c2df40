"""What a hostile service page, frame or link can make the application do: it can hand web,
mail and phone addresses to the user's browser, and nothing else; it can never make the webview
write a file, put a page of its own making in place of the service, or get a file dropped on the
window."""
import json
import os

import pytest

from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
OTHER_HOST = "http://127.0.0.1:18474"

# Addresses the desktop's default handler must never get, whatever asks for them.
FOREIGN = [
    "file:///etc/passwd",
    "smb://fileserver/share/setup.exe",
    "ftp://127.0.0.1:18474/pub/tool.bin",
    "made-up-scheme:payload",
    "kirva-desktop://auth/callback?code=forged",
    "javascript:void(0)",
]
# What the browser is there for.
FOR_THE_BROWSER = [
    OTHER_HOST + "/elsewhere",
    "mailto:someone@kirva.example",
    "tel:+33123456789",
]

# Page script: one function per way a page can ask for an address to be opened.
ENTRY_POINTS = """
window.entry = {
  'window.open': function (address) { window.open(address); },
  'frame': function (address) {
    var frame = document.createElement('iframe');
    frame.src = address;
    document.body.appendChild(frame);
  },
  'link': function (address) { link(address, '').click(); },
  'blank link': function (address) { link(address, '_blank').click(); },
};
function link(address, target) {
  var a = document.createElement('a');
  a.href = address;
  if (target) a.target = target;
  document.body.appendChild(a);
  return a;
}
"""


def show(service, start_kirva, body="", script=""):
    """Starts the application on a sign-in page with the given body and script, once loaded."""
    service.page(SIGN_IN, html(body=body, script=script + service.report_on_load("loaded", "true")))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    service.wait_report("loaded")
    return app, window, app.page(service.url(SIGN_IN))


@pytest.mark.parametrize("entry", ["window.open", "frame", "link", "blank link"])
def test_only_web_mail_and_phone_addresses_reach_the_desktop(service, desktop, start_kirva, entry):
    app, window, page = show(service, start_kirva, script=ENTRY_POINTS)

    expected = []
    for address in FOREIGN + FOR_THE_BROWSER:
        page.evaluate(f"entry[{json.dumps(entry)}]({json.dumps(address)}), true")
        # A service page's blank-target links go to the opener's page command, which only
        # local pages may call: they open nothing.
        if address in FOR_THE_BROWSER and entry != "blank link":
            expected.append(address)
            desktop.browser.wait_opened(address)
    # The addresses are asked for in order; one more web address, asked for last, has arrived
    # only once everything before it has been decided.
    last = OTHER_HOST + "/last"
    page.evaluate(f"window.open({json.dumps(last)}), true")
    desktop.browser.wait_opened(last)

    assert desktop.browser.opened() == expected + [last]
    assert page.evaluate("location.pathname") == SIGN_IN
    assert len(app.windows()) == 1


MARKER = "kirva-download-marker"


def files_holding(root, text):
    """The files under root whose name or content holds text."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    holds = text.encode() in f.read()
            except OSError:
                continue
            if holds or text in name:
                found.append(path)
    return found


def test_downloads_are_never_saved_and_only_web_ones_reach_the_browser(service, desktop,
                                                                        start_kirva):
    service.page(f"/files/{MARKER}-report.txt", MARKER, content_type="text/plain")
    service.page("/files/statement", MARKER, content_type="text/plain", headers={
        "Content-Disposition": f'attachment; filename="{MARKER}-statement.txt"'})
    app, window, page = show(service, start_kirva, script=f"""
        function click(address, name) {{
          var a = document.createElement('a');
          a.href = address;
          if (name !== null) a.download = name;
          document.body.appendChild(a);
          a.click();
        }}
        window.downloads = {{
          'download link': function () {{ click('/files/{MARKER}-report.txt', ''); }},
          'attachment': function () {{ click('/files/statement', null); }},
          'data': function () {{ click('data:text/plain,{MARKER}', '{MARKER}-data.txt'); }},
          'blob': function () {{
            click(URL.createObjectURL(new Blob(['{MARKER}'], {{type: 'text/plain'}})),
                  '{MARKER}-blob.txt');
          }},
        }};
    """)
    web = {"download link": service.url(f"/files/{MARKER}-report.txt"),
           "attachment": service.url("/files/statement")}

    for kind in ("data", "download link", "blob", "attachment"):
        page.evaluate(f"downloads[{json.dumps(kind)}](), true")
        if kind in web:
            desktop.browser.wait_opened(web[kind])
    last = OTHER_HOST + "/last"
    page.evaluate(f"window.open({json.dumps(last)}), true")
    desktop.browser.wait_opened(last)

    assert desktop.browser.opened() == [web["download link"], web["attachment"], last]
    assert files_holding(desktop.home.root, MARKER) == []
    assert page.evaluate("location.pathname") == SIGN_IN


def test_a_sandboxed_frame_cannot_put_a_data_page_in_the_main_window(service, desktop,
                                                                      start_kirva):
    last = OTHER_HOST + "/last"
    forged = "data:text/html,<title>KIRVA</title><form>Mot de passe <input type=password></form>"
    frame_script = (f"<script>window.open({json.dumps(forged)}); "
                    f"window.open({json.dumps(last)});</script>")
    frame = ('<iframe sandbox="allow-scripts allow-popups" srcdoc="'
             + frame_script.replace("&", "&amp;").replace('"', "&quot;") + '"></iframe>')
    app, window, page = show(service, start_kirva, body=frame,
                             script="addEventListener('pagehide', function () { "
                                    + service.report("left", "location.href") + " });")

    # The frame asks for the data: page first; the browser gets the address it asks for next.
    desktop.browser.wait_opened(last)
    page.wait_frames_drawn()

    assert desktop.browser.opened() == [last]
    assert service.reports("left") == []
    assert [p.url for p in app.pages()] == [service.url(SIGN_IN)]
    assert page.evaluate("location.pathname") == SIGN_IN


DRAG_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "harness",
                           "drag_source.py")


def test_a_file_dragged_onto_the_window_never_reaches_the_page(service, desktop, start_kirva):
    dropped = os.path.join(desktop.workdir, "dropped.html")
    with open(dropped, "w") as f:
        f.write(html(title="dropped"))
    # The page takes every drag it is offered and reports it.
    seen = "".join(
        f"addEventListener('{kind}', function (event) {{ event.preventDefault(); "
        + service.report("drag", f"'{kind} ' + event.dataTransfer.files.length") + " });"
        for kind in ("dragenter", "dragover", "drop"))
    left = ("addEventListener('pagehide', function () { "
            + service.report("left", "location.href") + " });")
    app, window, page = show(service, start_kirva, script=seen + left)
    source_log = os.path.join(desktop.workdir, "drag-source.log")
    desktop.spawn(["/usr/bin/python3", DRAG_SOURCE, dropped], source_log)
    source = desktop.wait_window("drag source")
    source.move(1500, 100)
    window.move(0, 0)
    wait_until(lambda: source.position()[0] >= 1500 and window.position() == (0, 0),
               "the two windows side by side")

    def said(line):
        with open(source_log) as f:
            return line in f.read().split("\n")

    # Press on the file, pull it out of its window until the drag starts, carry it across the
    # main window, and let go over the page.
    desktop.x("xdotool", "mousemove", "--window", source.id, "--sync", "150", "100",
              "mousedown", "1")
    for x in (170, 190, 210):
        desktop.x("xdotool", "mousemove", "--window", source.id, "--sync", str(x), "100")
    wait_until(lambda: said("begin"), "the drag to start")
    width, height = window.size()
    for fraction in (0.9, 0.7, 0.5, 0.5):
        desktop.x("xdotool", "mousemove", "--window", window.id, "--sync",
                  str(int(width * fraction)), str(height // 2))
    desktop.x("xdotool", "mouseup", "1")
    wait_until(lambda: said("end"), "the drag to end")

    page.wait_frames_drawn()
    assert said("failed no-target") or said("failed user-cancelled"), open(source_log).read()
    assert service.reports("drag") == []
    assert service.reports("left") == []
    assert page.evaluate("location.pathname") == SIGN_IN
    assert desktop.browser.opened() == []

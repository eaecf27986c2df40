"""What a new user meets: `make run`'s demo (the application on its demo service, on a virtual
display with a screenshot), and the window when the service cannot be reached."""
import os
import signal
import socket
import subprocess

from conftest import SERVICE_PORT, _REPO
from harness.app import Page
from harness.desktop import free_port
from harness.processes import end, spawn
from harness.remote_pages import Inspector
from harness.waiting import wait_until

ORIGIN = f"http://127.0.0.1:{SERVICE_PORT}"
BACKGROUND = (12, 12, 12)


def share_not_of(color, png):
    """The share of the picture's pixels below its top tenth (the menu bar) that are not of
    color."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True,
                          text=True, check=True).stdout.split()
    width, height = (int(n) for n in size)
    data = subprocess.run(["convert", png, "rgb:-"], capture_output=True, check=True).stdout
    start = (height // 10) * width * 3
    wanted = bytes(color)
    other = sum(1 for i in range(start, len(data), 3) if data[i:i + 3] != wanted)
    return other / ((len(data) - start) // 3)


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def test_make_run_demo_shows_the_sign_in_page_and_stops_its_service(tmp_path, kirva_desktop):
    # As `make run` starts it, without a display: the demo service on the port the build's
    # origin names, the application on a virtual display of the script's own.
    shot = tmp_path / "demo.png"
    log = tmp_path / "run-demo.log"
    inspector_address = f"127.0.0.1:{free_port()}"
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
           "HOME": str(tmp_path), "XDG_RUNTIME_DIR": str(tmp_path),
           "KIRVA_SCREENSHOT": str(shot), "WEBKIT_INSPECTOR_HTTP_SERVER": inspector_address}
    run = spawn([os.path.join(_REPO, "tools", "run-demo.sh"), kirva_desktop, str(SERVICE_PORT)],
                env, str(log))
    try:
        def output():
            return log.read_text(errors="replace")
        wait_until(lambda: "Screenshot of the window" in output() or run.poll() is not None,
                   lambda: f"the screenshot line (output: {output()!r})", timeout=90)
        assert f"Demo service on {ORIGIN}" in output()
        assert "Journal" in output() and "kirva-desktop://" in output()
        assert f"Screenshot of the window (first page painted): {shot}" in output()

        inspector = Inspector(inspector_address)
        sign_in = inspector.wait_target(lambda t: t.url.startswith(ORIGIN + "/auth/login"),
                                        "the demo's sign-in page")
        assert inspector.evaluate(sign_in, "document.title") == "Connexion · KIRVA démo"
        # The screenshot is the window showing that page, not its bare background colour.
        assert share_not_of(BACKGROUND, str(shot)) > 0.01

        # Signing in leads to the events page, in the same window; the form is posted, so
        # the password is nowhere in the address.
        inspector.evaluate(sign_in, """(document.querySelector('[name=email]').value = 'a@b.c',
            document.querySelector('[name=password]').value = 'secret-demo',
            document.querySelector('form').submit(), true)""")
        events = inspector.wait_target(lambda t: t.url.startswith(ORIGIN + "/explore/events"),
                                       "the demo's events page")
        assert events.url == ORIGIN + "/explore/events"

        # The printed command hands the running application a sign-in link.
        command = output().split("run in another terminal:\n", 1)[1].splitlines()[0].strip()
        assert "kirva-desktop://auth/callback?" in command
        subprocess.run(["sh", "-c", command], env=env, timeout=30, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        inspector.wait_target(lambda t: t.url.startswith(ORIGIN + "/auth/callback?code=demo"),
                              "the demo's sign-in callback page")

        # Ctrl+C ends the application, and the demo service with it.
        os.killpg(run.pid, signal.SIGINT)
        run.wait(30)
        for port, what in ((SERVICE_PORT, "the demo service"),
                           (int(inspector_address.split(":")[1]), "the application")):
            wait_until(lambda: not listening(port), f"{what} to end", 10)
    finally:
        end(run)


def test_unreachable_service_shows_a_readable_error_page(desktop, kirva_desktop):
    # Nothing listens on the service's port: the sign-in page cannot be loaded.
    app = desktop.start_app(kirva_desktop)
    window = app.wait_window("KIRVA")
    # The window's only page: the one shown in place of the failed load.
    page = Page(app.inspector, app.inspector.wait_target(lambda t: True, "the window's page"))
    wait_until(lambda: page.evaluate(FIRST_TEXT_COLOR), "a page with text")
    text = page.evaluate(FIRST_TEXT_COLOR)
    shot = window.screenshot("unreachable", page)
    # The page paints no background of its own: the window's colour shows around the text
    # (in the bottom corner, away from the text and the menu bar).
    width, height = window.size()
    assert window.color_at(width - 5, height - 5) == BACKGROUND
    assert contrast(parse_rgb(text), BACKGROUND) >= 7, f"text colour {text}"
    assert ORIGIN + "/auth/login" in page.evaluate("document.body.innerText")
    # The text is drawn: the window holds light pixels.
    assert share_not_of(BACKGROUND, shot) > 0.001


# The colour of the page's first visible text.
FIRST_TEXT_COLOR = """(function () {
  if (!document.body) return null;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT,
      {acceptNode: n => n.textContent.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP});
  const node = walker.nextNode();
  return node ? getComputedStyle(node.parentElement).color : null;
})()"""


def parse_rgb(css):
    inside = css[css.index("(") + 1:css.index(")")]
    return tuple(int(float(part)) for part in inside.split(",")[:3])


def contrast(a, b):
    """The contrast ratio of two colours, as the web's accessibility guidelines define it."""
    def luminance(color):
        def linear(c):
            c /= 255
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (linear(c) for c in color)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)

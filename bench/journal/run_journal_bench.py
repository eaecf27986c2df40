#!/usr/bin/python3
"""Journal page benchmark: "Effacer" and "Copier" on a journal page holding many rows.

One launch of the application on a private desktop (Xvfb, openbox, session bus, home), the
journal window opened from the menu bar, then ROWS rows painted through the page's own paint
function, a batch per frame (the rows a long run leaves, since the page never removes one
before "Effacer"). Each
figure is measured in the page with performance.now():
- "Effacer": from the click to the moment the output element is empty and laid out again (the
  click waits for debug_clear, so this counts the command's round trip too);
- "Copier": the click itself (the handler runs to its end before the click returns), then from
  the click to the settled clipboard write.
The main thread is blocked for most of each figure: the window does not answer meanwhile.

Run (needs the test build of the application):
  cmake -S . -B build-e2e -G Ninja -DKIRVA_WEB_ORIGIN=http://127.0.0.1:18473 \
        -DKIRVA_DEVELOPER_EXTRAS=ON
  cmake --build build-e2e --target kirva-desktop
  unshare -n sh -c 'ip link set lo up && /usr/bin/python3 bench/journal/run_journal_bench.py'
Options: --kirva PATH (default build-e2e/src/kirva-desktop), --rows N (default 100000),
--runs N (default 3)."""
import argparse
import os
import statistics
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness.desktop import Desktop  # noqa: E402
from harness.fixture_service import FixtureService  # noqa: E402
from harness.journal import open_journal  # noqa: E402
from harness.pages import html  # noqa: E402
from harness.waiting import wait_until  # noqa: E402

SIGN_IN = "/auth/login"
LONG = 300  # seconds: the old page needed tens of seconds per figure

# Rows arrive as on a long run: a batch at a time (the journal's 400 entries at most per
# reading cycle), each batch laid out and drawn before the next; details of many lengths, some
# wrapping over several lines.
FILL = """(function () {
  window.__filled = false;
  var painted = 0;
  (function batch() {
    for (var end = Math.min(painted + 400, %d); painted < end; painted++)
      paint({ seq: 0, kind: painted %% 3 ? 'console' : 'navigation',
              detail: 'interne http://127.0.0.1:18473/explore/events?row=' + painted + ' ' +
                      'mot '.repeat(painted %% 125) });
    if (painted < %d) requestAnimationFrame(batch); else window.__filled = true;
  })();
  return true;
})()"""

CLEAR = """(function () {
  window.__bench = null;
  var start = performance.now();
  document.getElementById('clear').click();
  (function poll() {
    var out = document.getElementById('out');
    if (out.firstChild) return setTimeout(poll, 0);
    void document.body.offsetHeight;
    window.__bench = performance.now() - start;
  })();
  return true;
})()"""

COPY = """(function () {
  window.__bench = null;
  var clipboard = navigator.clipboard, write = clipboard.writeText;
  var start = performance.now();
  clipboard.writeText = function (text) {
    var written = write.call(clipboard, text);
    var settle = function () { window.__bench = [handler, performance.now() - start]; };
    written.then(settle, settle);
    return written;
  };
  document.getElementById('copy').click();
  var handler = performance.now() - start;
  clipboard.writeText = write;
  return true;
})()"""


def main():
    options = parse_arguments()
    service = FixtureService(port=18473).start()
    service.page(SIGN_IN, html())
    clears, clicks, copies = [], [], []
    try:
        for run in range(options.runs):
            clear_ms, click_ms, copy_ms = measure(options.kirva, service, options.rows)
            clears.append(clear_ms)
            clicks.append(click_ms)
            copies.append(copy_ms)
            print(f"run {run + 1}: Effacer {clear_ms:9.1f} ms   Copier click {click_ms:9.1f} ms"
                  f"   Copier to the clipboard {copy_ms:9.1f} ms", flush=True)
    finally:
        service.stop()
    print(f"median of {options.runs} at {options.rows} rows: Effacer "
          f"{statistics.median(clears):.1f} ms, Copier click {statistics.median(clicks):.1f} ms,"
          f" Copier to the clipboard {statistics.median(copies):.1f} ms")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kirva", default=os.path.join(REPO, "build-e2e", "src",
                                                        "kirva-desktop"))
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=3)
    return parser.parse_args()


def measure(kirva, service, rows):
    """(Effacer ms, Copier click ms, Copier to the clipboard ms) on a fresh desktop."""
    with tempfile.TemporaryDirectory(prefix="journal-bench-") as workdir:
        desktop = Desktop(workdir).start()
        try:
            app = desktop.start_app(kirva)
            window = app.wait_window("KIRVA")
            page = app.page(service.url(SIGN_IN))
            _, journal = open_journal(app, window, page)
            journal_page = journal.page
            journal_page.wait_value("document.readyState", "complete")
            assert journal_page.evaluate(FILL % (rows, rows)) is True
            journal_page.wait_value("window.__filled", True, LONG)
            journal_page.wait_frames_drawn(LONG)
            shown = journal_page.evaluate("[document.getElementById('out').childElementCount,"
                                          " document.getElementById('out').textContent.length]")
            print(f"{shown[0]} rows of {shown[1]} characters in all", flush=True)

            journal_page.evaluate(COPY)
            click_ms, copy_ms = wait_until(lambda: journal_page.evaluate("window.__bench"),
                                           "Copier to finish", LONG)
            journal_page.evaluate(CLEAR)
            clear_ms = wait_until(lambda: journal_page.evaluate("window.__bench"),
                                  "Effacer to finish", LONG)
            return clear_ms, click_ms, copy_ms
        finally:
            desktop.stop()


if __name__ == "__main__":
    main()

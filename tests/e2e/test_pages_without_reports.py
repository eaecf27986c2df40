"""Pages where the desktop may not write to the journal (a sandboxed service page, which the
bridge refuses debug_log) or that have no bridge (a frame running the reporting script): nothing
is recorded, and the page runs as it would without the script."""
import os

from harness.journal import open_journal, row
from harness.pages import html

SIGN_IN = "/auth/login"
UNREACHABLE = "http://127.0.0.1:1/x"   # nothing listens there: the request fails outright

# What a page does, and what it tells the service it saw. Run with and without the reporting
# script, it must see the same.
PAGE_AT_WORK = """
var seen = {errors: 0, rejections: 0};
addEventListener('error', function () { seen.errors++; });
addEventListener('unhandledrejection', function () { seen.rejections++; });
seen.consoleError = String(console.error('dans la page', new Error('boom')));
seen.pushed = String(history.pushState({}, '', '?route'));
seen.search = location.search;
Promise.reject('raison');
setTimeout(function () { throw new Error('lancée'); });
Promise.all([
  fetch('/absent').then(function (r) { return r.status; }),
  fetch('%s').then(function () { return 'answered'; },
                   function (e) { return 'caught ' + e.message; })
]).then(function (results) {
  seen.fetches = results;
  setTimeout(function () { %%s });
});
""" % UNREACHABLE

REPORTING_SCRIPT = open(os.path.join(os.path.dirname(__file__), "..", "..", "src", "lib",
                                     "reporting_script.js"), encoding="utf-8").read()


def test_pages_where_the_desktop_may_not_write_record_nothing_and_run_as_usual(
        service, start_kirva):
    def at_work(name):
        return PAGE_AT_WORK % service.report(name, "seen")
    # Frames get neither the bridge nor the script: one runs the script all the same, one not.
    service.page(SIGN_IN, html(body="<iframe src=/frame/plain></iframe>"
                                    "<iframe src=/frame/scripted></iframe>"))
    service.page("/frame/plain", html(script=at_work("plain frame")))
    service.page("/frame/scripted", html(script=REPORTING_SCRIPT + at_work("scripted frame")))
    # A sandboxed page has no origin of its own: the bridge refuses it debug_log.
    service.page("/sandboxed", html(script=at_work("sandboxed page")),
                 headers={"Content-Security-Policy": "sandbox allow-scripts"})
    service.page("/auth/done", html())
    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    journal_window, journal = open_journal(app, window, page)

    plain = service.wait_report("plain frame")
    assert service.wait_report("scripted frame") == plain
    page.evaluate("(location.assign('/sandboxed'), true)")
    assert service.wait_report("sandboxed page") == plain
    assert plain["consoleError"] == "undefined" and plain["search"] == "?route"
    assert plain["errors"] == 1 and plain["rejections"] == 1
    assert plain["fetches"][0] == 404 and plain["fetches"][1].startswith("caught ")
    app.page(service.url("/sandboxed")).evaluate("(location.assign('/auth/done'), true)")

    journal.wait_row(row("page", f"fin {service.url('/auth/done')}"))
    texts = journal.texts()
    assert f"navigation  interne {service.url('/sandboxed')}" in texts
    assert f"navigation  interne {service.url('/frame/scripted')}" in texts
    # Only the desktop's own rows: navigations and page loads.
    assert [t for t in texts if not t.startswith(("navigation  ", "page  début ", "page  fin "))] \
        == []

"""The journal window as the user reads it: rows as plain text in their colours, "Effacer",
"Copier", the single row that says the journal cannot be read, and the local start page."""
import json
import os

import pytest

from harness.app import Page
from harness.journal import BODY, SALMON, open_journal, row
from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
CALLBACK = "/auth/callback"
MARKUP = '<img src=x onerror="window.ran = 1">'
SCRIPT_TAG = "<script>window.ran = 2</script>"

JOURNAL_HTML = open(os.path.join(os.path.dirname(__file__), "..", "..", "dist", "journal.html"),
                    encoding="utf-8").read()


def js_text(text):
    """A script's string literal of text, safe inside an inline script element."""
    return json.dumps(text).replace("</", "<\\/")


def start_with_journal(service, start_kirva, *args, path=SIGN_IN):
    app = start_kirva(*args)
    window = app.wait_window("KIRVA")
    page = app.page(service.url(path))
    journal_window, journal = open_journal(app, window, page)
    return app, page, journal_window, journal


def test_rows_show_entries_as_text_in_their_colours(service, start_kirva):
    service.page(CALLBACK, html(script=f"""
        console.error({js_text(MARKUP)}, {js_text(SCRIPT_TAG)});
        fetch('/absent');
        history.pushState({{}}, '', '/events');"""))
    # The page moves on to /events on its own: any page of the service will do.
    app, page, journal_window, journal = start_with_journal(
        service, start_kirva, "kirva-desktop://auth/callback?code=secret&state=1", path="")

    shown = [row("lien", "kirva-desktop://auth/callback?code=•••&state=1"),
             row("navigation", f"interne {service.url(CALLBACK)}?code=•••&state=1"),
             row("console", f"{MARKUP} {SCRIPT_TAG}"),
             row("http", "404 /absent"),
             row("route", "/events"),
             row("page", f"fin {service.url('/events')}")]
    for expected in shown:
        journal.wait_row(expected)
    assert {r.colour for r in journal.rows() if r.kind in ("lien", "navigation", "route")} \
        == {BODY}
    assert {r.colour for r in journal.rows() if r.kind in ("console", "http", "page")} \
        == {SALMON}
    # The markup stayed text: no element was made from it and nothing of it ran.
    assert journal.page.evaluate("document.querySelectorAll('#out *').length") \
        == len(journal.rows())
    assert journal.page.evaluate("typeof window.ran") == "undefined"
    path = journal_window.screenshot("journal-window", journal.page)
    print(f"journal window: {path}")


def test_effacer_empties_the_page_and_later_entries_are_numbered_on(service, start_kirva):
    service.page(SIGN_IN, html(script=service.report_on_load("loaded", "true")))
    app, page, journal_window, journal = start_with_journal(service, start_kirva)
    service.wait_report("loaded")
    journal.wait_row(row("page", f"fin {service.url(SIGN_IN)}"))
    last_before = journal.page.evaluate("after")

    journal_window.click_on(journal.page, "#clear")

    wait_until(lambda: journal.rows() == [], lambda: f"no rows (shown: {journal.texts()})")
    page.evaluate("(console.error('après effacement'), true)")
    journal.wait_row(row("console", "après effacement"))
    assert journal.rows() == [row("console", "après effacement")]
    assert journal.page.evaluate("after") > last_before


def test_copier_puts_one_line_per_row_on_the_clipboard(service, desktop, start_kirva):
    service.page(SIGN_IN, html(script="console.error('à copier', '<b>gras</b>');"))
    app, page, journal_window, journal = start_with_journal(service, start_kirva)
    journal.wait_row(row("page", f"fin {service.url(SIGN_IN)}"))
    shown = journal.texts()

    journal_window.click_on(journal.page, "#copy")

    def clipboard():
        return desktop.x("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING",
                         check=False)
    copied = wait_until(clipboard, "text on the clipboard")
    assert copied.rstrip("\n").split("\n") == shown
    assert "console  à copier <b>gras</b>" in shown


# A copy of the journal page counting its reading cycles, served by the service.
COUNTING = "<script>window.cycles = 0; var every = setInterval; window.setInterval =" \
           " function (f, ms) { return every(function () { cycles++; f(); }, ms); };</script>"
FAILED_ROWS = ("Array.from(document.querySelectorAll('#out > div'), function (r) {"
               " return [r.className, r.textContent]; })")


@pytest.mark.parametrize("where, error", [
    # The service's pages may only write to the journal.
    ("the main window, from the service", "Command debug_read not allowed by ACL"),
    # Frames have no bridge: the page's own error.
    ("a frame", "TypeError: undefined is not an object (evaluating 'window.__APPSHELL__.invoke')"),
])
def test_when_every_read_fails_one_journal_row_says_why(service, start_kirva, where, error):
    journal_copy = JOURNAL_HTML.replace("<script>", COUNTING + "<script>", 1)
    if where == "a frame":
        service.page(SIGN_IN, html(body="<iframe src=/journal.html></iframe>"))
        document = "document.querySelector('iframe').contentWindow"
    else:
        document = "window"
    service.page(SIGN_IN if where != "a frame" else "/journal.html", journal_copy)
    app = start_kirva()
    page = app.page(service.url(SIGN_IN))

    page.wait_value(f"{document}.cycles >= 5", True)
    assert page.evaluate(f"{document}.eval({FAILED_ROWS!r})") == [["journal", f"journal  {error}"]]
    assert page.evaluate(f"{document}.document.getElementById('out').dataset.failed") == "1"


def test_a_local_path_that_matches_no_page_shows_the_empty_start_page(service, start_kirva):
    app, page, journal_window, journal = start_with_journal(service, start_kirva)
    shown = journal.page
    for path in ["/nulle-part", "/journal/de/bord.html", "/"]:
        address = "appshell://localhost" + path

        shown.evaluate(f"(location.assign({address!r}), true)")

        shown = Page(app.inspector, app.inspector.wait_target(lambda t: t.url == address,
                                                              address))
        shown.wait_value("document.readyState", "complete")
        assert shown.evaluate("[document.title, document.documentElement.lang,"
                              " document.body.innerHTML.trim(), document.scripts.length]") \
            == ["KIRVA", "fr", "", 0], address

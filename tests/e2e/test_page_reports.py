"""What goes wrong in a service page reaches the journal: each event a page can cause yields
exactly its rows in the journal window, painted in its colour."""
import json

import pytest

from conftest import SERVICE_PORT
from harness.desktop import Desktop
from harness.fixture_service import FixtureService
from harness.journal import open_journal, row
from harness.pages import html

SIGN_IN = "/auth/login"
ORIGIN = f"http://127.0.0.1:{SERVICE_PORT}"
SCRIPT = ORIGIN + "/cases.js"
UNREACHABLE = "http://127.0.0.1:1/x"   # nothing listens there: the request fails outright
# Rows the performance observer adds where the engine reports response statuses.
OBSERVED = "observed"

# Each case is a function of the page's script /cases.js, run in a task of its own; a case
# whose work ends later returns a promise of its end. {caught} is what the page's own catch saw.
CASES = {
    "script error": ("setTimeout(function () { throw new Error('boom'); });",
                     [("page", f"Error: boom {SCRIPT}")]),
    "error with an empty message": ("setTimeout(function () { throw ''; });",
                                    [("page", f"erreur {SCRIPT}")]),
    "rejection with a text": ("Promise.reject('raison');", [("page", "promesse raison")]),
    "rejection with an error": ("Promise.reject(new Error('perdue'));",
                                [("page", "promesse perdue")]),
    "rejection without a reason": ("Promise.reject();", [("page", "promesse undefined")]),
    "console error with a text and an error": ("console.error('texte', new Error('boom'));",
                                               [("console", "texte boom")]),
    "console error with other values": (
        "console.error(42, null, {message: ''}, ['a', 'b'], {message: 'porté'});",
        [("console", "42 null [object Object] a,b porté")]),
    "fetch answered 404": ("return fetch('/absent');",
                           [("http", "404 /absent"), ("http", f"404 {ORIGIN}/absent", OBSERVED)]),
    "fetch of a request answered 404": (
        "return fetch(new Request('/absent-request'));",
        [("http", f"404 {ORIGIN}/absent-request"),
         ("http", f"404 {ORIGIN}/absent-request", OBSERVED)]),
    "fetch answered 200": ("return fetch('/auth/login');", []),
    "fetch failing at the network level": (
        f"return fetch('{UNREACHABLE}').catch(function (e) {{ caught.push(e.message); }});",
        [("http", f"échec {UNREACHABLE} {{caught}}")]),
    "image answered 404": (
        "return new Promise(function (done) { var image = new Image();"
        " image.onload = image.onerror = done; image.src = '/missing.png'; });",
        [("http", f"404 {ORIGIN}/missing.png", OBSERVED)]),
    "history push with an address": ("history.pushState({}, '', '/events');",
                                     [("route", "/events")]),
    "history push without an address, and a replace": (
        "history.pushState({n: 1}, ''); history.pushState({n: 2}, '', '');"
        " history.replaceState({}, '', '/replaced');", []),
    "detail of 600 characters": ("console.error('x'.repeat(600));", [("console", "x" * 500)]),
    # The page cuts at 500 code units before the journal masks: the "&" that is the 501st
    # unit never reaches the journal, so the mask runs to the end.
    "detail of 600 characters, cut before the masking": (
        "console.error('code=' + 'v'.repeat(495) + '&' + 'z'.repeat(99));",
        [("console", "code=•••")]),
    # A cut inside a character leaves half of it, a lone surrogate: the report still arrives,
    # the half read as U+FFFD (here then dropped by the journal's 500-byte cap).
    "detail whose cut splits an emoji": ("console.error('a'.repeat(499) + '😀 suite');",
                                         [("console", "a" * 499)]),
    "rejection whose cut splits an emoji": ("Promise.reject('c'.repeat(490) + '😀');",
                                            [("page", "promesse " + "c" * 490)]),
    "lone surrogates in a detail": ("console.error('x\\ud83d y \\ude00 z 😀');",
                                    [("console", "x\ufffd y \ufffd z 😀")]),
}

CASES_JS = """
window.caught = [];
window.finished = {};
var cases = {%s};
window.run = function (name) {
  finished[name] = false;
  setTimeout(function () {
    var settle = function () { finished[name] = true; };
    Promise.resolve(cases[name]()).then(settle, settle);
  });
};
""" % ",\n".join(f"{json.dumps(name)}: function () {{ {code} }}"
                 for name, (code, _) in CASES.items())


@pytest.fixture(scope="module")
def reporting(tmp_path_factory, kirva_desktop):
    """One application for every case: the main window on a sign-in page that holds the
    cases, and the journal window beside it."""
    workdir = str(tmp_path_factory.mktemp("reports"))
    print(f"test folder: {workdir}")
    desktop = Desktop(workdir).start()
    service = FixtureService(port=SERVICE_PORT).start()
    try:
        service.page("/cases.js", CASES_JS, content_type="text/javascript; charset=utf-8")
        service.page(SIGN_IN, html(body="<script src=/cases.js></script>",
                                   script=service.report_on_load("loaded", "true")))
        app = desktop.start_app(kirva_desktop)
        window = app.wait_window("KIRVA")
        service.wait_report("loaded")
        page = app.page(service.url(SIGN_IN))
        journal_window, journal = open_journal(app, window, page)
        journal.wait_row(row("page", f"fin {service.url(SIGN_IN)}"))
        yield page, journal
    finally:
        service.stop()
        desktop.stop()


def expected_rows(expected, page):
    observed = page.evaluate("'responseStatus' in PerformanceResourceTiming.prototype")
    caught = page.evaluate("caught[caught.length - 1] || null")
    return [row(kind, detail.replace("{caught}", str(caught)))
            for kind, detail, *flag in expected if not flag or observed]


@pytest.mark.parametrize("name", CASES)
def test_each_event_yields_exactly_its_rows(reporting, name):
    page, journal = reporting
    before = len(journal.rows())

    page.evaluate(f"(run({json.dumps(name)}), true)")

    page.wait_value(f"finished[{json.dumps(name)}]", True)
    expected = expected_rows(CASES[name][1], page)
    journal.wait_count(before + len(expected))
    # A last report of the page's own closes the case: whatever the case sent came before it.
    closing = f"témoin {name}"
    page.evaluate(f"(console.error({json.dumps(closing)}), true)")
    end = journal.wait_row(row("console", closing), start=before)
    assert sorted(journal.rows()[before:end]) == sorted(expected)


def test_console_errors_are_still_written_to_the_console(reporting):
    page, journal = reporting
    before = len(journal.rows())

    result = page.evaluate("String(console.error('encore écrit', new Error('aussi')))")

    journal.wait_row(row("console", "encore écrit aussi"), start=before)
    assert result == "undefined"
    written = [m for m in page.console_messages() if m["text"] == "encore écrit"]
    assert [(m["level"], m["parameters"]) for m in written] == [
        ("error", ["encore écrit", "Error: aussi"])]

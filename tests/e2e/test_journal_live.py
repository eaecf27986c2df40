"""The road of one request: while the journal window is open, what happens in the main window
shows up as its rows, one event after the other, as the journal page reads every 400 ms."""
from harness.journal import open_journal, row
from harness.pages import html

SIGN_IN = "/auth/login"
EVENTS = "/explore/events"
OUTSIDE = "http://127.0.0.1:18474/ailleurs"
SIGN_IN_LINK = "kirva-desktop://auth/callback?code=secret&state=1"
# The same callback with the parameter's name written with a percent escape.
ESCAPED_SIGN_IN_LINK = "kirva-desktop://auth/callback?cod%65=secret&state=2"


def test_the_open_journal_shows_what_happens_in_the_main_window(service, desktop, start_kirva,
                                                                 launch_kirva):
    service.page(SIGN_IN, html(body=f'<a id=inside href="{EVENTS}">évènements</a>'))
    service.page(EVENTS, html(body=f'<a id=outside href="{OUTSIDE}">ailleurs</a>'))
    service.page("/auth/callback", html())
    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    journal_window, journal = open_journal(app, window, page)
    seen = journal.wait_row(row("page", f"fin {service.url(SIGN_IN)}"))

    # A console error of the service's page.
    page.evaluate("(console.error('erreur du service'), true)")
    seen = journal.wait_row(row("console", "erreur du service"), start=seen)

    # A navigation inside, by a click, and the page load it makes.
    window.click_on(page, "#inside")
    seen = journal.wait_row(row("navigation", f"interne {service.url(EVENTS)}"), start=seen)
    seen = journal.wait_row(row("page", f"début {service.url(EVENTS)}"), start=seen)
    seen = journal.wait_row(row("page", f"fin {service.url(EVENTS)}"), start=seen)

    # A link to another host goes to the browser.
    window.click_on(app.page(service.url(EVENTS)), "#outside")
    seen = journal.wait_row(row("navigation", f"externe {OUTSIDE}"), start=seen)
    desktop.browser.wait_opened(OUTSIDE)

    # A sign-in deep link handed over by a second launch: its code never shows.
    assert launch_kirva(SIGN_IN_LINK).status == 0
    seen = journal.wait_row(row("lien", "kirva-desktop://auth/callback?code=•••&state=1"),
                            start=seen)
    seen = journal.wait_row(
        row("navigation", f"interne {service.url('/auth/callback')}?code=•••&state=1"),
        start=seen)
    assert launch_kirva(ESCAPED_SIGN_IN_LINK).status == 0
    seen = journal.wait_row(row("lien", "kirva-desktop://auth/callback?cod%65=•••&state=2"),
                            start=seen)
    journal.wait_row(row("navigation",
                         f"interne {service.url('/auth/callback')}?cod%65=•••&state=2"),
                     start=seen)
    assert [text for text in journal.texts() if "secret" in text] == []

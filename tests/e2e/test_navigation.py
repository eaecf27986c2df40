"""The main window keeps the service's own pages and hands every other address to the user's
browser; no page ever gets a second window."""
import pytest

from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
OTHER_HOST = "http://127.0.0.1:18474"


def show_sign_in(service, start_kirva, body="", script=""):
    service.page(SIGN_IN, html(body=body, script=script))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    return app, window, app.page(service.url(SIGN_IN))


@pytest.mark.parametrize("address", [
    OTHER_HOST + "/elsewhere",                   # another host
    "http://localhost:18473/same-port",          # the service's port under another host name
    "http://127.0.0.1:18473/files/Setup.EXE",    # an installer on the service's own host
])
def test_a_link_that_leaves_the_service_opens_in_the_browser(service, desktop, start_kirva,
                                                             address):
    app, window, page = show_sign_in(service, start_kirva, body=f'<a id=out href="{address}">x</a>')

    window.click_on(page, "#out")

    desktop.browser.wait_opened(address)
    assert page.evaluate("location.pathname") == SIGN_IN
    assert len(app.windows()) == 1


def test_a_link_within_the_service_stays_in_the_window(service, desktop, start_kirva):
    service.page("/explore/events", html(script=service.report("events", "location.href")))
    app, window, page = show_sign_in(service, start_kirva,
                                     body='<a id=in href="/explore/events?x=1#top">in</a>')

    window.click_on(page, "#in")

    assert service.wait_report("events") == service.url("/explore/events?x=1#top")
    assert desktop.browser.opened() == []


def test_a_cross_site_frame_is_cancelled_and_opened_in_the_browser(service, desktop, start_kirva):
    frame = OTHER_HOST + "/embedded"
    service.page(SIGN_IN, html(body=f'<iframe src="{frame}"></iframe>',
                               script=service.report_on_load("loaded", "location.pathname")))
    start_kirva()

    desktop.browser.wait_opened(frame)
    assert service.wait_report("loaded") == SIGN_IN


def open_on_load(service, start_kirva, call):
    """The sign-in page opens a window as soon as it has loaded; the main window then leaves
    it at once, so the test does not wait for the sign-in page itself."""
    service.page(SIGN_IN, html(script=f"addEventListener('load', () => {{ {call}; }});"))
    app = start_kirva()
    app.wait_window("KIRVA")
    return app


def test_window_open_of_a_service_page_loads_it_in_the_main_window(service, start_kirva):
    service.page("/explore/events", html(script=service.report("opened", "location.pathname")))
    app = open_on_load(service, start_kirva, "window.open('/explore/events')")

    assert service.wait_report("opened") == "/explore/events"
    assert len(app.windows()) == 1


def test_window_open_without_address_loads_about_blank(service, desktop, start_kirva):
    app = open_on_load(service, start_kirva,
                       service.report("loaded", "location.pathname") + " window.open()")
    # The sign-in page has loaded; from then on the window's one page must become about:blank.
    assert service.wait_report("loaded") == SIGN_IN

    wait_until(lambda: [page.url for page in app.pages()] == ["about:blank"],
               lambda: f"the window to show about:blank (pages: {app.pages()})")
    assert len(app.windows()) == 1
    assert desktop.browser.opened() == []


def test_a_blank_target_link_is_taken_by_the_link_script_and_opens_nothing_here(
        service, desktop, start_kirva):
    app, window, page = show_sign_in(
        service, start_kirva,
        body=f'<a id=blank target=_blank href="{OTHER_HOST}/blank">new</a>'
             f'<a id=after href="{OTHER_HOST}/after">after</a>')

    window.click_on(page, "#blank")
    # A plain outside link clicked afterwards shows that the browser is reachable; the blank
    # target link must not have reached it, nor changed the window.
    window.click_on(page, "#after")
    desktop.browser.wait_opened(OTHER_HOST + "/after")

    assert desktop.browser.opened() == [OTHER_HOST + "/after"]
    assert page.evaluate("location.pathname") == SIGN_IN
    assert len(app.windows()) == 1

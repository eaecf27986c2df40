"""The service's pages in the main window: what is asked of the service, and the desktop marker
that every page of the main window's main frame carries, and frames inside it do not."""
from harness.pages import html

SIGN_IN = "/auth/login"

# What a page can tell about the marker: null where the page has nothing.
MARKER = ("{desktop: typeof window.__KIRVA_DESKTOP__ === 'undefined' ? null"
          " : window.__KIRVA_DESKTOP__,"
          " dataset: document.documentElement.dataset.desktop === undefined ? null"
          " : document.documentElement.dataset.desktop}")
MARKED = {"desktop": "0.1.0", "dataset": "1"}
UNMARKED = {"desktop": None, "dataset": None}


def test_the_main_window_asks_the_service_for_the_sign_in_page(service, start_kirva):
    start_kirva()

    assert service.wait_request(SIGN_IN) == ("GET", SIGN_IN)


def test_service_page_sees_the_desktop_marker_and_its_iframe_does_not(service, start_kirva):
    service.page(SIGN_IN, html(body='<iframe src="/auth/frame"></iframe>',
                               script=service.report("page", MARKER)))
    service.page("/auth/frame", html(script=service.report("frame", MARKER)))

    start_kirva()

    assert service.wait_report("page") == MARKED
    assert service.wait_report("frame") == UNMARKED


def test_every_page_the_main_window_goes_to_carries_the_marker(service, start_kirva):
    service.page(SIGN_IN, html(script="location.assign('/account?tab=1');"))
    service.page("/account", html(script=service.report("next page", MARKER)))

    app = start_kirva()

    assert service.wait_report("next page") == MARKED
    page = app.page(service.url("/account"))
    assert page.evaluate("[window.__KIRVA_DESKTOP__, document.documentElement.dataset.desktop]") \
        == ["0.1.0", "1"]

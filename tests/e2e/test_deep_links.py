"""Sign-in callbacks arrive as kirva-desktop: links, at launch or from a second launch, and
bring the main window to the service's callback page, in front."""
from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
CALLBACK = "kirva-desktop://auth/callback?code=c0de&state=s1#ignored"
CALLBACK_PAGE = "/auth/callback?code=c0de&state=s1"


def serve(service):
    service.page(SIGN_IN, html())
    service.page("/auth/callback", html(script=service.report("callback", "location.href")))


def test_started_with_a_sign_in_callback_the_window_opens_on_the_callback_page(
        service, start_kirva):
    serve(service)

    app = start_kirva(CALLBACK)
    window = app.wait_window("KIRVA")

    assert service.wait_report("callback") == service.url(CALLBACK_PAGE)
    assert ("GET", CALLBACK_PAGE) in service.requests()
    wait_until(window.is_active, "the main window to be in front")


def test_a_second_launch_with_a_callback_reaches_the_running_window(service, desktop, start_kirva,
                                                                     launch_kirva):
    serve(service)
    app = start_kirva()
    window = app.wait_window("KIRVA")
    service.wait_request(SIGN_IN)
    desktop.x("xdotool", "windowminimize", "--sync", window.id)

    second = launch_kirva(CALLBACK)

    assert second.status == 0
    assert service.wait_report("callback") == service.url(CALLBACK_PAGE)
    assert len(app.windows()) == 1
    wait_until(window.is_active, "the main window to come to the front")


def test_a_link_that_is_not_a_callback_changes_nothing(service, start_kirva, launch_kirva):
    serve(service)
    app = start_kirva()
    app.wait_window("KIRVA")
    service.wait_request(SIGN_IN)

    for link in ("kirva-desktop://auth/callback?state=only", "kirva-desktop://AUTH/callback?code=x",
                 "kirva-desktop:auth/callback?code=x"):
        assert launch_kirva(link).status == 0
    # A real callback afterwards is the first to reach the service.
    assert launch_kirva("kirva-desktop://auth/callback?code=last").status == 0

    assert service.wait_report("callback") == service.url("/auth/callback?code=last")
    callbacks = [path for _, path in service.requests() if path.startswith("/auth/callback")]
    assert callbacks == ["/auth/callback?code=last"]


def test_a_link_that_is_not_utf8_is_dropped_quietly(service, start_kirva, launch_kirva):
    serve(service)
    app = start_kirva()
    app.wait_window("KIRVA")
    service.wait_request(SIGN_IN)

    second = launch_kirva(b"kirva-desktop://auth/callback?code=\xff\xfe")

    assert second.status == 0
    assert "CRITICAL" not in second.output and "WARNING" not in second.output, second.output
    assert launch_kirva("kirva-desktop://auth/callback?code=last").status == 0
    assert service.wait_report("callback") == service.url("/auth/callback?code=last")
    callbacks = [path for _, path in service.requests() if path.startswith("/auth/callback")]
    assert callbacks == ["/auth/callback?code=last"]
    assert "CRITICAL" not in app.output(), app.output()

"""The main window as the user meets it: its title, its size and limits, and closing it."""
from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"


def open_main_window(service, start_kirva):
    service.page(SIGN_IN, html())
    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    return app, window, page


def test_window_titled_kirva_opens_dark_at_1280_by_800(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    assert window.size() == (1280, 800)
    # The menu bar takes the top of the window; the page has the rest.
    width, height = page.evaluate("[innerWidth, innerHeight]")
    assert width == 1280 and 700 < height < 800
    assert len(app.windows()) == 1
    window.screenshot("main-window", page)
    # The fixture page paints no background of its own: the window's colour shows through.
    assert window.color_at(640, 400) == (12, 12, 12)


# Each row drags the window to a size; the window manager applies the window's limits.
# Rows follow one another on the same window, each ending at a size different from the last.
RESIZES = [
    # asked          shown
    ((800, 600), (1024, 700)),
    ((1600, 1000), (1600, 1000)),  # no maximum size
    ((1000, 900), (1024, 900)),
    ((1200, 650), (1200, 700)),
    ((1024, 700), (1024, 700)),
]


def test_window_cannot_be_made_smaller_than_1024_by_700(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    for asked, shown in RESIZES:
        window.resize(*asked)
        window.wait_size(lambda size: size == shown, f"{shown} after asking for {asked}")
    # The page learns its new viewport a moment after the window changes; the menu bar keeps
    # the top of the window.
    page.wait_value("innerWidth", 1024)
    wait_until(lambda: 600 < page.evaluate("innerHeight") < 700, "the page below the menu bar")


def test_closing_the_window_ends_the_application_with_status_0(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    window.close()

    assert app.wait_exit() == 0

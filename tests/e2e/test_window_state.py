"""The main window comes back where and as large as the user left it: the window size and
position file in the application's configuration folder, written when the application ends."""
import json
import os

import pytest

from harness.app import Launch
from harness.display import MONITOR_SIZE
from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
IDENTIFIER = "example.kirva.desktop"  # the test build's identifier (KIRVA_IDENTIFIER)
FIELDS = ["width", "height", "x", "y", "prev_x", "prev_y",
          "maximized", "visible", "decorated", "fullscreen"]


def state_path(desktop):
    return os.path.join(desktop.home.config, IDENTIFIER, ".window-state.json")


def read_state(desktop):
    with open(state_path(desktop), encoding="utf-8") as f:
        return f.read()


def write_state(desktop, text):
    os.makedirs(os.path.dirname(state_path(desktop)), exist_ok=True)
    with open(state_path(desktop), "w", encoding="utf-8") as f:
        f.write(text)


def record(width, height, x, y, prev_x=0, prev_y=0):
    return {"width": width, "height": height, "x": x, "y": y, "prev_x": prev_x,
            "prev_y": prev_y, "maximized": False, "visible": True, "decorated": True,
            "fullscreen": False}


def open_main_window(service, start_kirva):
    service.page(SIGN_IN, html())
    app = start_kirva()
    window = app.wait_window("KIRVA")
    # The page has loaded: the window manager has long placed the window by then.
    app.page(service.url(SIGN_IN))
    return app, window


def close_and_wait(app, window):
    window.close()
    assert app.wait_exit() == 0


def wait_geometry(window, position=None, size=None):
    def matches():
        return ((position is None or window.position() == position)
                and (size is None or window.size() == size))
    wait_until(matches, lambda: f"the window at {position} sized {size} (it is at "
                                f"{window.position()} sized {window.size()})")


def test_first_run_saves_the_main_window_at_1280_by_800_where_it_was(service, desktop,
                                                                        start_kirva):
    app, window = open_main_window(service, start_kirva)
    assert not os.path.exists(state_path(desktop)), "nothing is written before the end"
    position = window.position()

    close_and_wait(app, window)

    text = read_state(desktop)
    saved = json.loads(text)["main"]
    assert (saved["width"], saved["height"], saved["x"], saved["y"]) == (1280, 800, *position)
    # The file's own layout: two blanks per level, the fields in order, no final line break.
    assert text == ('{\n  "main": {\n'
                    + ",\n".join(f'    "{key}": {json.dumps(saved[key])}' for key in FIELDS)
                    + "\n  }\n}")


def test_a_moved_and_resized_window_comes_back_where_and_as_large_as_it_was(service, desktop,
                                                                            start_kirva):
    app, window = open_main_window(service, start_kirva)
    first_place = window.position()
    window.move(230, 140)
    wait_geometry(window, position=(230, 140))
    window.resize(1100, 750)
    wait_geometry(window, size=(1100, 750))
    close_and_wait(app, window)

    saved = json.loads(read_state(desktop))["main"]
    assert saved == dict(record(1100, 750, 230, 140, *first_place)), \
        "moving once keeps the old place in prev_x and prev_y"

    app, window = open_main_window(service, start_kirva)
    wait_geometry(window, position=(230, 140), size=(1100, 750))


def test_a_window_maximized_at_exit_keeps_the_size_it_had_before(service, desktop, start_kirva):
    app, window = open_main_window(service, start_kirva)
    window.resize(1100, 750)
    wait_geometry(window, size=(1100, 750))
    window.maximize()
    wait_until(lambda: window.size()[0] > 1800, lambda: f"a maximized window ({window.size()})")
    close_and_wait(app, window)

    saved = json.loads(read_state(desktop))["main"]
    assert (saved["width"], saved["height"]) == (1100, 750)

    app, window = open_main_window(service, start_kirva)
    wait_geometry(window, size=(1100, 750))


def test_a_record_on_no_monitor_keeps_its_size_and_the_place_the_window_manager_gives(
        service, desktop, start_kirva):
    write_state(desktop, json.dumps({"main": record(1100, 750, 5000, 4000)}))

    app, window = open_main_window(service, start_kirva)

    wait_geometry(window, size=(1100, 750))
    x, y = window.position()
    assert 0 <= x < 1920 and 0 <= y < 1080
    close_and_wait(app, window)
    saved = json.loads(read_state(desktop))["main"]
    assert (saved["x"], saved["y"]) == (x, y)


def test_a_corrupt_file_gives_the_configured_size_and_is_replaced_at_exit(service, desktop,
                                                                          start_kirva):
    corrupt = '{"main": {"width": 1100, "height": 750, "x": 230, "y": 140, "prev_x": 0}}'
    write_state(desktop, corrupt)

    app, window = open_main_window(service, start_kirva)

    assert window.size() == (1280, 800)
    assert read_state(desktop) == corrupt, "the file is left alone until the next save"
    close_and_wait(app, window)
    assert json.loads(read_state(desktop))["main"]["width"] == 1280


@pytest.mark.parametrize("what", ["directory", "fifo"])
def test_a_directory_or_fifo_at_the_files_place_gives_the_configured_size(service, desktop,
                                                                          start_kirva, what):
    os.makedirs(os.path.dirname(state_path(desktop)), exist_ok=True)
    if what == "directory":
        os.mkdir(state_path(desktop))
    else:
        os.mkfifo(state_path(desktop))

    app, window = open_main_window(service, start_kirva)

    assert window.size() == (1280, 800)
    close_and_wait(app, window)
    if what == "directory":
        assert os.path.isdir(state_path(desktop)) and not os.listdir(state_path(desktop)), \
            "the save fails and leaves the directory as it was"
        assert os.listdir(os.path.dirname(state_path(desktop))) == [".window-state.json"]
    else:
        saved = json.loads(read_state(desktop))["main"]
        assert (saved["width"], saved["height"]) == (1280, 800), "the save replaces the FIFO"


def test_a_size_larger_than_the_screen_gives_the_configured_size_and_is_replaced(
        service, desktop, start_kirva):
    write_state(desktop, json.dumps({"main": record(20000, 20000, 100, 60, 7, 9)}))

    app, window = open_main_window(service, start_kirva)

    wait_geometry(window, position=(100, 60))
    assert window.size() == (1280, 800)
    close_and_wait(app, window)
    saved = json.loads(read_state(desktop))["main"]
    assert saved == record(1280, 800, 100, 60, 7, 9)


def test_a_restore_is_not_recorded_as_a_move(service, desktop, start_kirva):
    write_state(desktop, json.dumps({"main": record(1100, 750, 100, 60, 7, 9)}))

    app, window = open_main_window(service, start_kirva)
    wait_geometry(window, position=(100, 60), size=(1100, 750))
    close_and_wait(app, window)

    saved = json.loads(read_state(desktop))["main"]
    assert saved == record(1100, 750, 100, 60, 7, 9), "prev_x and prev_y are as they were"


def test_a_start_up_failure_leaves_the_file_as_it_was(service, desktop, kirva_desktop):
    text = json.dumps({"main": record(1100, 750, 230, 140)})
    write_state(desktop, text)

    # No display to open: the application cannot start.
    env = dict(desktop.env(), DISPLAY=":65000")
    launch = Launch.run(desktop, kirva_desktop, [], env, timeout=60)

    assert launch.status != 0
    assert read_state(desktop) == text


@pytest.mark.two_monitors
def test_a_window_saved_on_the_second_monitor_comes_back_there_until_it_is_gone(
        service, desktop, start_kirva):
    width, _ = MONITOR_SIZE
    app, window = open_main_window(service, start_kirva)
    window.resize(1100, 750)
    wait_geometry(window, size=(1100, 750))
    window.move(width + 100, 60)
    wait_geometry(window, position=(width + 100, 60))
    close_and_wait(app, window)

    app, window = open_main_window(service, start_kirva)
    wait_geometry(window, position=(width + 100, 60), size=(1100, 750))
    close_and_wait(app, window)

    desktop.display.remove_second_monitor()
    app, window = open_main_window(service, start_kirva)
    wait_geometry(window, size=(1100, 750))
    x, y = window.position()
    assert x < width, f"the window opens on the first monitor, not at {(x, y)}"

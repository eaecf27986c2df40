"""What `make run` builds and starts: its script followed through a relaunch of the application,
and a copy built for another origin, with an identifier of its own, running beside the product's
identifier with files of its own (and saying, in readable text, that the engine refuses its
origin's port)."""
import fcntl
import os
import signal
import socket
import subprocess

import pytest

from conftest import SERVICE_PORT, _REPO
from harness.app import Page
from harness.pages import html
from harness.desktop import free_port
from harness.processes import end, spawn
from harness.remote_pages import Inspector
from harness.waiting import wait_until
from test_first_run import FIRST_TEXT_COLOR, contrast, parse_rgb

ORIGIN = f"http://127.0.0.1:{SERVICE_PORT}"
BACKGROUND = (12, 12, 12)
PRODUCT_IDENTIFIER = "example.kirva.desktop"  # the test build's identifier (KIRVA_IDENTIFIER)
COPY_IDENTIFIER = PRODUCT_IDENTIFIER + ".run"
COPY_ORIGIN = "http://127.0.0.1:1"  # a port the engine refuses to connect to
# What WebKit says of such a port (the tests run in the C locale).
REFUSED_PORT = "Not allowed to use restricted network port"


@pytest.fixture(scope="session")
def run_copy(kirva_desktop):
    """The test build's copy for COPY_ORIGIN with the identifier `make run` gives it (target
    kirva-desktop-run-copy of tests/e2e/CMakeLists.txt), brought up to date first."""
    build = os.path.dirname(os.path.dirname(kirva_desktop))
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        pytest.fail(f"{kirva_desktop} is not in a CMake build folder: no copy can be built")
    # One build at a time when tests run in parallel workers.
    with open(os.path.join(build, ".run-copy.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        result = subprocess.run(["cmake", "--build", build, "--target", "kirva-desktop-run-copy"],
                                capture_output=True, text=True)
    assert result.returncode == 0, f"building the copy failed:\n{result.stdout}{result.stderr}"
    return os.path.join(build, "tests", "e2e", "run-copy", "kirva-desktop")


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def instances(executable, home):
    """The processes of executable running with this test's HOME."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/exe") != executable:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"HOME={home}".encode() in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def test_make_run_follows_a_relaunch_and_ctrl_c_stops_the_new_instance_and_the_service(
        tmp_path, kirva_desktop):
    # `make run`'s script without a display: the demo service, a virtual display of its own.
    log = tmp_path / "run-demo.log"
    inspector_address = f"127.0.0.1:{free_port()}"
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
           "HOME": str(tmp_path), "XDG_RUNTIME_DIR": str(tmp_path),
           "KIRVA_SCREENSHOT": str(tmp_path / "demo.png"),
           "WEBKIT_INSPECTOR_HTTP_SERVER": inspector_address}
    executable = os.path.realpath(kirva_desktop)
    run = spawn([os.path.join(_REPO, "tools", "run-demo.sh"), kirva_desktop, str(SERVICE_PORT)],
                env, str(log))
    try:
        def output():
            return log.read_text(errors="replace")
        wait_until(lambda: "The application runs on" in output() or run.poll() is not None,
                   lambda: f"the application to run (output: {output()!r})", timeout=90)
        display = output().split("The application runs on ", 1)[1].split(";", 1)[0]
        inspector = Inspector(inspector_address)
        inspector.wait_target(lambda t: t.url.startswith(ORIGIN + "/auth/login"),
                              "the demo's sign-in page")
        [first] = instances(executable, str(tmp_path))

        # Ctrl+Shift+R ("Relancer l'app"): a new process takes the old one's place.
        x_env = dict(env, DISPLAY=display)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(first),
                                 "--name", "^KIRVA$"],
                                env=x_env, capture_output=True, text=True).stdout.split()[0]
        # The script's display has no window manager: the window is given the focus directly.
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers",
                        "ctrl+shift+r"], env=x_env, check=True, capture_output=True)
        wait_until(lambda: instances(executable, str(tmp_path)) not in ([], [first]),
                   "a new instance in the old one's place", timeout=60)
        wait_until(lambda: first not in instances(executable, str(tmp_path)),
                   "the old instance to end", timeout=30)
        # The script goes on, with the service, while the new instance shows its window.
        [second] = instances(executable, str(tmp_path))
        wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(second), "--name", "^KIRVA$"],
            env=x_env, capture_output=True).returncode == 0, "the new instance's window", 60)
        assert run.poll() is None, f"the script ended with the old instance: {output()!r}"
        assert listening(SERVICE_PORT)

        # Ctrl+C (SIGINT to the terminal's process group): the new instance and the service
        # end, and the script ends cleanly.
        os.killpg(run.pid, signal.SIGINT)
        assert run.wait(30) == 0, output()
        wait_until(lambda: not listening(SERVICE_PORT), "the demo service to end", 10)
        wait_until(lambda: not os.path.exists(f"/proc/{second}"), "the new instance to end", 10)
    finally:
        end(run)
        for pid in instances(executable, str(tmp_path)):
            os.kill(pid, signal.SIGKILL)


def test_a_copy_for_another_origin_runs_beside_the_product_with_its_own_files(
        desktop, service, start_kirva, run_copy):
    # The product's sign-in page keeps something in the site's local storage.
    service.page("/auth/login", html(script="localStorage.setItem('kept', 'by the product');" +
                                     service.report("stored", "localStorage.getItem('kept')")))
    product = start_kirva()
    product.wait_window("KIRVA")
    assert service.wait_report("stored") == "by the product"
    # The copy is not handed to the running product: its own window comes up, and both run.
    copy = desktop.start_app(run_copy)
    window = copy.wait_window("KIRVA")
    assert product.running() and copy.running(), copy.output()
    assert len(product.windows()) == 1

    # The engine refuses its origin's port: the window says so, in readable text, as it does
    # for any other page that cannot be loaded.
    page = Page(copy.inspector, copy.inspector.wait_target(lambda t: True, "the copy's page"))
    wait_until(lambda: page.evaluate(FIRST_TEXT_COLOR), "a page with text")
    text = page.evaluate("document.body.innerText")
    assert REFUSED_PORT in text and COPY_ORIGIN + "/auth/login" in text, text
    assert contrast(parse_rgb(page.evaluate(FIRST_TEXT_COLOR)), BACKGROUND) >= 7
    window.screenshot("refused-port-copy", page)

    # Each keeps the web engine's storage and cache in folders of its own identifier, none in
    # one named after the program they share: the product's local storage is in its own.
    home = desktop.home
    site_storage = os.path.join("localstorage", f"http_127.0.0.1_{SERVICE_PORT}.localstorage")
    wait_until(lambda: os.path.exists(os.path.join(home.data, PRODUCT_IDENTIFIER, site_storage)),
               "the product's local storage on disk", timeout=60)
    for base in (home.data, home.cache):
        assert os.path.isdir(os.path.join(base, COPY_IDENTIFIER)), os.listdir(base)
        assert os.path.isdir(os.path.join(base, PRODUCT_IDENTIFIER)), os.listdir(base)
        assert not os.path.exists(os.path.join(base, "kirva-desktop")), os.listdir(base)
    assert not os.path.exists(os.path.join(home.data, COPY_IDENTIFIER, site_storage))

    # It keeps its window's place in a folder of its own identifier too, at exit.
    window.key("ctrl+q")
    copy.wait_exit()
    config = home.config
    assert os.path.exists(os.path.join(config, COPY_IDENTIFIER, ".window-state.json"))
    assert not os.path.exists(os.path.join(config, PRODUCT_IDENTIFIER, ".window-state.json"))
    assert product.running()

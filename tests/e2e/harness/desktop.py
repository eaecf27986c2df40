"""One test's private desktop: X display with a window manager, session bus, home with the stub
browser. Applications started here see only this desktop."""
import os
import socket

from .app import App, Launch
from .display import Display
from .home import Home
from .processes import end, spawn
from .session_bus import SessionBus
from .x11 import find_windows, run_x_tool, wait_window

# Variables of the sanitizers pass through, so a sanitizer build reports as it is told.
_PASSED_THROUGH = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


class Desktop:
    def __init__(self, workdir, two_monitors=False):
        self.workdir = workdir
        self.display = Display(workdir, two_monitors)
        self.bus = SessionBus(workdir)
        self.home = Home(workdir)
        self.browser = self.home.browser
        self.apps = []
        self.helpers = []

    def start(self):
        self.display.start()
        self.bus.start()
        return self

    def stop(self):
        for app in reversed(self.apps):
            app.stop()
        for helper in reversed(self.helpers):
            end(helper)
        self.bus.stop()
        self.display.stop()

    def env(self):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "DISPLAY": self.display.name,
            "GDK_BACKEND": "x11",
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            # No accessibility bus: it would be started on our bus and outlive the test.
            "NO_AT_BRIDGE": "1",
        }
        env.update(self.home.env())
        env.update({k: os.environ[k] for k in _PASSED_THROUGH if k in os.environ})
        return env

    def start_app(self, executable, *args):
        """Starts an application as the user would, with WebKit's remote inspector on a free
        loopback port so tests can read its pages."""
        inspector_address = f"127.0.0.1:{free_port()}"
        env = dict(self.env(), WEBKIT_INSPECTOR_HTTP_SERVER=inspector_address)
        app = App(self, executable, args, env, inspector_address, len(self.apps))
        self.apps.append(app)
        return app.start()

    def spawn(self, argv, log_path):
        """Starts another program on this desktop (output to log_path); it ends with the
        desktop."""
        process = spawn(argv, self.env(), log_path)
        self.helpers.append(process)
        return process

    def launch(self, executable, *args, timeout=30):
        """Runs one more launch of an application to its end (a second instance hands its
        arguments to the first and exits); returns its exit status and output."""
        env = dict(self.env(), WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{free_port()}")
        return Launch.run(self, executable, args, env, timeout)

    def x(self, *argv, check=True):
        """Runs an X tool on this desktop's display and returns its output."""
        return run_x_tool(dict(self.env()), list(argv), check)

    def windows(self, title_pattern=None, pid=None):
        return find_windows(self, title_pattern, pid)

    def wait_window(self, title, pid=None, timeout=30):
        return wait_window(self, title, pid, timeout)

    def screenshot(self, name):
        """Saves the whole screen to <test folder>/<name>.png; returns the path."""
        path = os.path.join(self.workdir, name + ".png")
        self.x("import", "-window", "root", path)
        return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

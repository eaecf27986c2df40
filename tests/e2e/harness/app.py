"""An application process on a test's desktop: its windows, its pages (through WebKit's remote
inspector), its exit status and output."""
import itertools
import os
import subprocess

from .remote_pages import Inspector
from .processes import end, spawn
from .waiting import wait_until


class App:
    def __init__(self, desktop, executable, args, env, inspector_address, number):
        self.desktop = desktop
        self.argv = [executable, *args]
        self.env = env
        self.inspector = Inspector(inspector_address)
        self.log_path = os.path.join(desktop.workdir, f"app-{number}.log")
        self.process = None

    def start(self):
        self.process = spawn(self.argv, self.env, self.log_path)
        return self

    def stop(self):
        end(self.process)

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        """What the application wrote to its standard and error outputs so far."""
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def wait_window(self, title, timeout=30):
        """Waits for a visible window of this application titled exactly title."""
        return self.desktop.wait_window(title, pid=self.pid, timeout=timeout)

    def windows(self):
        """The application's visible top-level windows."""
        return self.desktop.windows(pid=self.pid)

    def page(self, url_prefix, timeout=30):
        """The page whose address starts with url_prefix, in whichever window shows it."""
        return Page(self.inspector, self.inspector.wait_target(
            lambda t: t.url.startswith(url_prefix), f"an address starting {url_prefix}",
            timeout))

    def pages(self):
        return [Page(self.inspector, target) for target in self.inspector.targets()]

    def wait_exit(self, timeout=30):
        """Waits for the process to end and returns its exit status (negative: the signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the application still runs after {timeout} s") from None

    def running(self):
        return self.process.poll() is None


class Page:
    def __init__(self, inspector, target):
        self.inspector = inspector
        self.target = target

    @property
    def url(self):
        return self.target.url

    def evaluate(self, expression):
        """The value of a script expression in the page, through JSON."""
        return self.inspector.evaluate(self.target, expression)

    def console_messages(self):
        """What the page has written to its console so far (see remote_pages)."""
        return self.inspector.console_messages(self.target)

    def wait_frames_drawn(self, timeout=30):
        """Waits until the page has drawn two more animation frames."""
        self.evaluate("(window.__e2eFramesDrawn = false, requestAnimationFrame(() =>"
                      " requestAnimationFrame(() => { window.__e2eFramesDrawn = true; })), true)")
        self.wait_value("window.__e2eFramesDrawn", True, timeout)

    def wait_value(self, expression, expected, timeout=30):
        """Waits until expression evaluates to expected in the page."""
        wait_until(lambda: self.evaluate(expression) == expected,
                   lambda: f"{expression} to be {expected!r} "
                           f"(it is {self.evaluate(expression)!r})", timeout)


_launch_numbers = itertools.count(1)


class Launch:
    """A launch that runs to its end, such as a second instance handing over its arguments."""

    def __init__(self, status, output):
        self.status = status
        self.output = output

    @classmethod
    def run(cls, desktop, executable, args, env, timeout):
        log_path = os.path.join(desktop.workdir, f"launch-{next(_launch_numbers)}.log")
        process = spawn([executable, *args], env, log_path)
        try:
            status = process.wait(timeout)
        except subprocess.TimeoutExpired:
            end(process)
            raise TimeoutError(f"{executable} {' '.join(args)} still runs after {timeout} s")
        with open(log_path, errors="replace") as f:
            return cls(status, f.read())

"""A private D-Bus session bus for one test, so single-instance forwarding between two
launches stays inside the test and nothing reaches (or autolaunches) another bus."""
import os
import subprocess

from .processes import end


class SessionBus:
    def __init__(self, workdir):
        self.workdir = workdir
        self.daemon = None
        self.address = None

    def start(self):
        socket_path = os.path.join(self.workdir, "session-bus")
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             f"--address=unix:path={socket_path}"],
            env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")},
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=open(os.path.join(self.workdir, "dbus.log"), "ab"),
            start_new_session=True, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start; see dbus.log")
        return self

    def stop(self):
        end(self.daemon)
        if self.daemon is not None:
            self.daemon.stdout.close()

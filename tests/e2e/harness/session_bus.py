"""A private D-Bus session bus for one test, so single-instance forwarding between two
launches stays inside the test and nothing reaches (or autolaunches) another bus.

The bus starts no services on demand: on the machine's own session bus GTK would have the
desktop portal started for it (about two seconds, and the portal's helpers cannot reach the
test's display), so here every such request fails at once, as on a desktop without them."""
import os
import subprocess

from .processes import end

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    def __init__(self, workdir):
        self.workdir = workdir
        self.daemon = None
        self.address = None

    def start(self):
        config = os.path.join(self.workdir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(_CONFIG.format(socket=os.path.join(self.workdir, "session-bus")))
        self.daemon = subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
             "--print-address=1"],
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

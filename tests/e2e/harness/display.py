"""A private X display with the openbox window manager, so that size hints, closing and
activation behave as on a desktop: Xvfb with one 1920x1080 monitor, or, for the tests that need
two monitors, Xorg with the dummy video driver and two 1280x1024 monitors side by side (GDK sees
only one monitor on Xvfb, whatever RandR or Xinerama say)."""
import os
import random
import subprocess

from .processes import end, spawn
from .waiting import wait_until

SCREEN = "1920x1080x24"

# Two monitors side by side: DUMMY0 at the origin, DUMMY1 to its right.
MONITOR_SIZE = (1280, 1024)
SECOND_MONITOR_OUTPUT = "DUMMY1"
_XORG_CONFIG = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 1024
  EndSubSection
EndSection
"""


class Display:
    def __init__(self, workdir, two_monitors=False):
        self.workdir = workdir
        self.two_monitors = two_monitors
        self.server = None
        self.window_manager = None
        self.name = None

    def start(self):
        if self.two_monitors:
            self._start_server("Xorg", ["Xorg", "-config", self._write_xorg_config(),
                                        "-logfile", os.path.join(self.workdir, "xorg-server.log")])
            self._set_up_two_monitors()
        else:
            self._start_server("Xvfb", ["Xvfb", "-screen", "0", SCREEN])
        env = dict(_base_env(), DISPLAY=self.name, HOME=self.workdir)
        self.window_manager = spawn(["openbox", "--sm-disable"], env=env,
                                    log_path=os.path.join(self.workdir, "openbox.log"))
        wait_until(self._window_manager_ready, "openbox to manage the screen", timeout=15)
        return self

    def _window_manager_ready(self):
        # wmctrl -m answers once a manager has set _NET_SUPPORTING_WM_CHECK; the client list,
        # through which tests find windows, comes a moment later.
        env = dict(_base_env(), DISPLAY=self.name)
        manager = subprocess.run(["wmctrl", "-m"], env=env, capture_output=True, text=True)
        clients = subprocess.run(["wmctrl", "-l"], env=env, capture_output=True, text=True)
        return (manager.returncode == 0 and "Openbox" in manager.stdout
                and clients.returncode == 0)

    def remove_second_monitor(self):
        """Takes the second monitor away, as unplugging it would."""
        self._xrandr("--output", SECOND_MONITOR_OUTPUT, "--off")
        self._probe_outputs()

    def stop(self):
        end(self.window_manager)
        end(self.server)

    def _start_server(self, name, argv):
        # The server is told its display number: one it chose itself (-displayfd alone) would be
        # the lowest free in this network namespace, the same in every parallel worker's, and
        # servers of one number share files outside the namespace (the compiled keymap in /tmp).
        # A number in use leaves a lock file, which the server itself takes atomically: when
        # another took it first, the next number is tried.
        log_name = name.lower() + ".log"
        for number in _display_numbers():
            read_fd, write_fd = os.pipe()
            server = spawn([*argv, f":{number}", "-displayfd", str(write_fd), "-nolisten", "tcp",
                            "-noreset"],
                           env=_base_env(), log_path=os.path.join(self.workdir, log_name),
                           pass_fds=(write_fd,))
            os.close(write_fd)
            with os.fdopen(read_fd) as pipe:
                ready = pipe.readline().strip()
            if ready:
                self.server = server
                self.name = ":" + ready
                return
            end(server)
        raise RuntimeError(f"{name} did not start; see {log_name}")

    def _write_xorg_config(self):
        path = os.path.join(self.workdir, "xorg.conf")
        with open(path, "w") as f:
            f.write(_XORG_CONFIG)
        return path

    def _set_up_two_monitors(self):
        width, height = MONITOR_SIZE
        mode = f"{width}x{height}"
        self._xrandr("--addmode", SECOND_MONITOR_OUTPUT, mode)
        self._xrandr("--output", "DUMMY0", "--mode", mode, "--pos", "0x0",
                     "--output", SECOND_MONITOR_OUTPUT, "--mode", mode, "--pos", f"{width}x0")
        self._probe_outputs()

    def _probe_outputs(self):
        # The dummy driver marks an output connected or not when its outputs are probed, which
        # a plain query does. GDK reads the screen without probing, so until then it would
        # still see the second output as unplugged and leave its monitor out.
        self._xrandr("--query")

    def _xrandr(self, *args):
        return subprocess.run(["xrandr", *args], env=dict(_base_env(), DISPLAY=self.name),
                              check=True, capture_output=True, text=True, timeout=30).stdout


def _display_numbers(tries=20):
    """Display numbers to try, from a random start well above those servers choose for
    themselves, skipping those whose lock file or socket is there."""
    number = random.randrange(1000, 30000)
    for _ in range(tries):
        while (os.path.exists(f"/tmp/.X{number}-lock")
               or os.path.exists(f"/tmp/.X11-unix/X{number}")):
            number += 1
        yield number
        number += 1


def _base_env():
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}

"""A private X display (Xvfb, one 1920x1080 monitor) with the openbox window manager, so that
size hints, closing and activation behave as on a desktop."""
import os
import subprocess

from .processes import end, spawn
from .waiting import wait_until

SCREEN = "1920x1080x24"


class Display:
    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb = None
        self.window_manager = None
        self.name = None

    def start(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", SCREEN,
                           "-nolisten", "tcp", "-noreset"],
                          env=_base_env(), log_path=os.path.join(self.workdir, "xvfb.log"),
                          pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start; see xvfb.log")
        self.name = ":" + number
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

    def stop(self):
        end(self.window_manager)
        end(self.xvfb)


def _base_env():
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}

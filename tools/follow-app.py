"""Starts the application and runs until it and every instance it started in its place have
ended. The application's relaunch starts a new process and ends the old one; the new one,
orphaned, is handed to this process (a child subreaper), which then waits for it as well.
After SIGINT, SIGTERM or SIGHUP, the instances that run are sent SIGTERM (SIGKILL to those
still there 10 s later) and the exit status is 0: the user stopped the application. Otherwise
it is that of the last instance to end.

    python3 tools/follow-app.py PATH-TO-kirva-desktop [ARGUMENT...]
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        error = ctypes.get_errno()
        sys.exit(f"follow-app: cannot follow relaunched instances: {os.strerror(error)}")


def children():
    """The processes whose parent is this one (the instances, and their helpers orphaned)."""
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # pid (comm) state ppid ...; comm may hold spaces and parentheses.
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == me:
            found.append(int(entry))
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return ""


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: follow-app.py PATH-TO-kirva-desktop [ARGUMENT...]")
    become_subreaper()
    stopping = []
    signalled = set()

    def pass_on(signum):
        for pid in children():
            if pid in signalled:
                continue
            signalled.add(pid)
            try:
                os.kill(pid, signum)
            except ProcessLookupError:
                pass

    def stop(_signum, _frame):
        if not stopping:
            stopping.append(time.monotonic())
        pass_on(signal.SIGTERM)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop)
    # The kernel's process name: the executable's name, cut to 15 characters.
    instance_name = os.path.basename(sys.argv[1])[:15]
    subprocess.Popen(sys.argv[1:])
    status = 0
    while True:
        try:
            # Looked at before it is reaped, while its name can still be read.
            info = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            break
        if info is None:
            # An instance being relaunched when the signal came is handed over after it.
            if stopping:
                pass_on(signal.SIGTERM)
                if time.monotonic() - stopping[0] > 10:
                    signalled.clear()
                    pass_on(signal.SIGKILL)
            time.sleep(0.1)
            continue
        is_instance = name_of(info.si_pid) == instance_name
        os.waitpid(info.si_pid, 0)
        if is_instance:
            code = info.si_status
            status = code if info.si_code == os.CLD_EXITED else 128 + code
    sys.exit(0 if stopping else status)


if __name__ == "__main__":
    main()

"""Starting and ending the helper processes of a test, each by its own process id."""
import os
import signal
import subprocess


def spawn(argv, env, log_path, **kwargs):
    """Starts argv in a process group of its own, output appended to log_path."""
    log = open(log_path, "ab")
    try:
        return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True, **kwargs)
    finally:
        log.close()


def end(process, grace=5.0):
    """Ends a process we started and everything in its process group (WebKit's helper
    processes, a browser stub still running): SIGTERM first, SIGKILL after the grace time."""
    if process is None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        if process.poll() is not None:
            break
        _signal_group(process.pid, sig)
        try:
            process.wait(wait)
        except subprocess.TimeoutExpired:
            continue
    # The leader may be gone while children of its group linger.
    _signal_group(process.pid, signal.SIGKILL)


def _signal_group(pgid, sig):
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass

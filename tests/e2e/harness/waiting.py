"""Waiting for something to happen, with a generous limit and a message that says what."""
import time

DEFAULT_TIMEOUT = 30.0


def wait_until(probe, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Calls probe until it returns a truthy value and returns that value. `what` may be a
    callable, so the message can tell the state at the time of giving up."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            text = what() if callable(what) else what
            raise TimeoutError(f"gave up after {timeout:.0f} s waiting for {text}")
        time.sleep(interval)

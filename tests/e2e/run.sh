#!/usr/bin/env bash
# Runs the end-to-end tests against a test build of the application (loopback origin, developer
# extras): tests/e2e/run.sh [path/to/kirva-desktop] [pytest arguments...]
# for example: tests/e2e/run.sh build-e2e/src/kirva-desktop test_main_window.py -k dark
# Without a path it uses $KIRVA_DESKTOP, then build-e2e/src/kirva-desktop of this checkout.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -gt 0 ] && [ -x "$1" ] && [ ! -d "$1" ]; then
  export KIRVA_DESKTOP="$(realpath "$1")"
  shift
fi

# The tests' service and "other host" listen on fixed loopback ports. A run as root (as in CI)
# gets a network namespace of its own, with its own loopback, so two runs on one machine never
# meet. (Not a user namespace: its root could write where the tests expect a refusal.)
# KIRVA_E2E_SHARED_NETWORK=1 keeps the machine's network.
if [ -z "${KIRVA_E2E_NETNS:-}" ] && [ -z "${KIRVA_E2E_SHARED_NETWORK:-}" ] &&
  command -v ip >/dev/null && unshare -n true 2>/dev/null; then
  export KIRVA_E2E_NETNS=1
  exec unshare -n sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
# Without one, a port another program holds is named before any test starts.
/usr/bin/python3 - 18473 18474 <<'PYTHON' || exit 1
import socket, sys
for port in map(int, sys.argv[1:]):
    with socket.socket() as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError as error:
            sys.exit(f"Port {port} on 127.0.0.1, which the end-to-end tests need, is already in "
                     f"use ({error.strerror}): another test run or program holds it. Stop it, or "
                     "run the tests as root, each run then has a network namespace of its own.")
PYTHON

# Debian's interpreter, which has the pytest and websocket packages. Paths given are relative
# to this folder; without any, the whole suite runs.
cd "$here"
exec /usr/bin/python3 -m pytest -q -p no:cacheprovider "$@"

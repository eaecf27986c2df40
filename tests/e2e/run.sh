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

# The tests' service and "other host" listen on fixed loopback ports. A run gets a network
# namespace of its own (with its own loopback) when it can: as root, or through a user namespace;
# two runs on one machine then never meet. KIRVA_E2E_SHARED_NETWORK=1 keeps the machine's.
if [ -z "${KIRVA_E2E_NETNS:-}" ] && [ -z "${KIRVA_E2E_SHARED_NETWORK:-}" ] && command -v ip >/dev/null; then
  export KIRVA_E2E_NETNS=1
  for unshare in "unshare -n" "unshare -r -n"; do
    if $unshare true 2>/dev/null; then
      exec $unshare sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
    fi
  done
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
                     "run the tests in a network namespace of their own (as root, or where user "
                     "namespaces are allowed).")
PYTHON

# Debian's interpreter, which has the pytest and websocket packages. Paths given are relative
# to this folder; without any, the whole suite runs.
cd "$here"
exec /usr/bin/python3 -m pytest -q -p no:cacheprovider "$@"

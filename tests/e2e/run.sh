#!/usr/bin/env bash
# Runs the end-to-end tests against a test build of the application (loopback origin, developer
# extras): tests/e2e/run.sh [path/to/kirva-desktop] [pytest arguments...]
# for example: tests/e2e/run.sh build/e2e/kirva-desktop test_main_window.py -k dark
# Without a path it uses $KIRVA_DESKTOP, then build/e2e/kirva-desktop (the product build's test
# executable), then build-e2e/src/kirva-desktop (a build configured for the tests) of this
# checkout.
#
# As root (as in CI) the tests run side by side in workers (pytest-xdist), each in a network
# namespace of its own, since the service's ports are fixed; each test has its own display, bus
# and home anyway. KIRVA_E2E_WORKERS=N sets their number; by default one per core, as many as the
# free memory holds (a test runs up to two instances of the application, ~400 MB each, beside
# its X server). Without namespaces, or with KIRVA_E2E_SHARED_NETWORK=1 (the machine's own
# network), or with one worker, the tests run one after another.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$(dirname "$here")")"
if [ $# -gt 0 ] && [ -x "$1" ] && [ ! -d "$1" ]; then
  export KIRVA_DESKTOP="$(realpath "$1")"
  shift
fi
if [ -z "${KIRVA_DESKTOP:-}" ]; then
  for candidate in "$repo/build/e2e/kirva-desktop" "$repo/build-e2e/src/kirva-desktop"; do
    if [ -x "$candidate" ]; then export KIRVA_DESKTOP="$candidate" && break; fi
  done
fi
python=/usr/bin/python3 # Debian's, which has the pytest, xdist and websocket packages
pytest=("$python" -m pytest -q -p no:cacheprovider)

can_isolate() {
  [ -z "${KIRVA_E2E_SHARED_NETWORK:-}" ] && command -v ip >/dev/null &&
    "$here/in-own-network.sh" true 2>/dev/null
}

default_workers() {
  local cores memory_mb
  cores=$(nproc)
  memory_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  # 1.2 GB a worker: two instances of the application, their web processes, the X server.
  local by_memory=$((memory_mb / 1200))
  local workers=$((cores < by_memory ? cores : by_memory))
  echo $((workers > 1 ? workers : 1))
}

if [ -z "${KIRVA_E2E_NETNS:-}" ] && can_isolate; then
  workers=${KIRVA_E2E_WORKERS:-$(default_workers)}
  if [ "$workers" -gt 1 ] && "$python" -c 'import xdist' 2>/dev/null; then
    echo "end-to-end tests: $workers workers, each in a network namespace of its own"
    cd "$here"
    # Tests that share a module's fixture (one application for several cases) stay together on
    # one worker (conftest.py marks them); the others go to whichever worker is free.
    exec "${pytest[@]}" -p xdist --dist loadgroup \
      --tx "$workers*popen//python=$(printf %q "$here/in-own-network.sh") $python" "$@"
  fi
  # One after another, the whole run in one namespace of its own.
  export KIRVA_E2E_NETNS=1
  exec "$here/in-own-network.sh" "$0" "$@"
fi
# Without one, a port another program holds is named before any test starts.
if [ -z "${KIRVA_E2E_NETNS:-}" ]; then
  "$python" - 18473 18474 <<'PYTHON' || exit 1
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
fi

# Paths given are relative to this folder; without any, the whole suite runs.
cd "$here"
exec "${pytest[@]}" "$@"

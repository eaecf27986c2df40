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
# Debian's interpreter, which has the pytest and websocket packages. Paths given are relative
# to this folder; without any, the whole suite runs.
cd "$here"
exec /usr/bin/python3 -m pytest -q -p no:cacheprovider "$@"

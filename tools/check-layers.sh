#!/usr/bin/env bash
# Fails when a file of appshell includes a header of a layer above its own. From the bottom up:
# core/ (knows nothing above it), bridge/ (uses the core), facilities/ menu/ pages/ (use the
# core and the bridge), builder/ (assembles them all). What sits above the core reaches its
# events through hooks; the backends (gtk/, mock/) implement the core's boundary.
# Usage: tools/check-layers.sh        (run from anywhere)
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
check() {  # folder, pattern of the folders it must not include
  local folder=$1 above=$2 found
  if found=$(grep -nE "^#include \"($above)/" appshell/src/"$folder"/*.h appshell/src/"$folder"/*.cpp \
               2>/dev/null); then
    echo "appshell/src/$folder includes headers of the layers above it:" >&2
    echo "$found" >&2
    failed=1
  fi
}
check core 'bridge|builder|facilities|menu|pages|gtk|mock'
check bridge 'builder|facilities|menu|pages|gtk|mock'
exit $failed

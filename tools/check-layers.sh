#!/usr/bin/env bash
# Fails when a file of appshell/src/core includes a header of a folder above it (the bridge, the
# builder, the facilities, the menu, the pages) or of a backend: the core knows nothing above
# it, and what sits above reaches its events through hooks.
# Usage: tools/check-layers.sh        (run from anywhere)
set -euo pipefail
cd "$(dirname "$0")/.."
if found=$(grep -nE '^#include "(bridge|builder|facilities|menu|pages|gtk|mock)/' \
             appshell/src/core/*.h appshell/src/core/*.cpp); then
  echo "appshell/src/core includes headers of the layers above it:" >&2
  echo "$found" >&2
  exit 1
fi

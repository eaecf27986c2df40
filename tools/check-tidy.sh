#!/usr/bin/env bash
# Runs clang-tidy (the checks in the root .clang-tidy) over every source file of the product
# (appshell, src, urlkit, tools) in the build's compilation database, several files at once, and
# fails on any finding. Tests, benchmarks and fuzz targets are left out: they are not shipped, the
# sanitizer run exercises the tests, and they would double the time of this step.
# Usage: tools/check-tidy.sh [BUILD_DIR]   (default build/, configured by cmake; JOBS=N files at
# once, default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
jobs=${JOBS:-$(nproc)}
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy not found (Debian: clang-tidy)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: configure the build first (cmake -S . -B $build)" >&2
  exit 1
fi
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = sys.argv[2] + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = path[len(root):] if path.startswith(root) else None
    if rel and rel.split("/")[0] in ("appshell", "src", "urlkit", "tools") and path not in seen:
        seen.add(path)
        print(path)
PY
)
if [ "${#sources[@]}" -eq 0 ]; then
  echo "no product sources in $build/compile_commands.json" >&2
  exit 1
fi
# Headers count when they are the project's own, not the generated ones in the build folder.
header_filter="^$root/(appshell|src|urlkit|tools)/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$jobs" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    --header-filter="$header_filter" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q ': \(warning\|error\):' "$log"; then
  grep -v 'warnings\? generated\.$' "$log" || true
  echo "clang-tidy: $(grep -c ': \(warning\|error\):' "$log") findings in the files above" >&2
  exit 1
fi
echo "clang-tidy: ${#sources[@]} files, no findings"

#!/usr/bin/env bash
# Runs clang-tidy (the checks in the root .clang-tidy) over every source file of the product
# (appshell, src, urlkit, tools) in the build's compilation database, several files at once, and
# fails on any finding. Tests, benchmarks and fuzz targets are left out: they are not shipped, the
# sanitizer run exercises the tests, and they would double the time of this step.
# A file found clean is not checked again until what clang-tidy reads of it changes (its
# preprocessed text, its own and its headers' comments, its command, the configuration): the
# results are kept in BUILD_DIR/tidy-cache (tools/check-tidy.py), so a fresh build checks every
# file. It needs the configured build only, not the built one.
# Usage: tools/check-tidy.sh [BUILD_DIR]   (default build/, configured by cmake; JOBS=N files at
# once, default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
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
exec /usr/bin/python3 tools/check-tidy.py "$build" "$jobs"

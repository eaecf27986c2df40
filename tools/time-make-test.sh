#!/usr/bin/env bash
# Times `make test` on a clean clone of this checkout's HEAD, then again after touching one
# source file of appshell, then again after adding a comment line to it (what a developer's next
# run costs), and prints each step's wall and processor time for each run (tests/run-all.sh's
# summary).
#   tools/time-make-test.sh [--warm-cache] [--keep] [DIR]
# The clone goes to DIR (default: a new temporary folder), removed at the end unless --keep.
# By default the compiler cache starts empty (a ccache folder inside DIR), so the first run
# compiles everything, as on a machine that never built the project; the second run uses what
# the first left there. --warm-cache uses the user's own ccache instead.
# Pin it to some processors with taskset: taskset -c 0,1 tools/time-make-test.sh
# JOBS and FUZZ_SECONDS pass through to make test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
warm=0 keep=0 dir=
for arg in "$@"; do
  case "$arg" in
    --warm-cache) warm=1 ;;
    --keep) keep=1 ;;
    -*) echo "usage: $0 [--warm-cache] [--keep] [DIR]" >&2 && exit 2 ;;
    *) dir=$arg ;;
  esac
done
if [ -z "$dir" ]; then dir=$(mktemp -d /tmp/kirva-make-test.XXXXXX); fi
mkdir -p "$dir"
[ "$keep" -eq 1 ] || trap 'rm -rf "$dir"' EXIT
if [ "$warm" -eq 0 ]; then export CCACHE_DIR="$dir/ccache"; fi

clone="$dir/kirva"
rm -rf "$clone"
git clone --quiet "$root" "$clone"
echo "clean clone of $(git -C "$clone" log -1 --format='%h %s') in $clone"
echo "$(nproc) processors ($(taskset -pc $$ 2>/dev/null | sed 's/.*: //' || echo all)), load" \
  "$(cut -d ' ' -f 1-3 /proc/loadavg), compiler cache: $([ "$warm" -eq 1 ] && echo warm || echo empty)"

# run NAME LABEL
run() {
  local name=$1 label=$2 started
  started=$(date +%s)
  if ! make -C "$clone" test >"$dir/$name.log" 2>&1; then
    tail -n 80 "$dir/$name.log"
    echo "make test failed ($label); the whole output: $dir/$name.log" >&2
    keep=1 && trap - EXIT
    exit 1
  fi
  echo "== $label: $(($(date +%s) - started)) s (load now $(cut -d ' ' -f 1-3 /proc/loadavg))"
  sed -n '/^== steps/,$p' "$dir/$name.log"
}

run clean "clean clone"
touch "$clone/appshell/src/core/app.cpp"
run touched "again after touching appshell/src/core/app.cpp"
# A touched file compiles from the cache; a changed one is compiled and checked again.
echo "// A line added by tools/time-make-test.sh." >>"$clone/appshell/src/core/app.cpp"
run edited "again after adding a comment line to appshell/src/core/app.cpp"

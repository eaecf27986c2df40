#!/usr/bin/env bash
# Instructions per URL of urlkit's parser on each input set, counted by valgrind's callgrind
# (exact and independent of machine load, unlike the times of urlkit_url_bench). Counts the
# instructions of one parse of every input of a set, allocation and freeing included, and
# divides by the number of inputs.
# Usage: bench/url/instructions-per-url.sh [BUILD_DIR] [SET...]
#   BUILD_DIR: a build with KIRVA_BUILD_BENCH=ON (default: build-release, configured with
#   -DCMAKE_BUILD_TYPE=Release); SET: wpt, typical, docs (default: all three).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
shift || true
sets=("$@")
[ "${#sets[@]}" -eq 0 ] && sets=(wpt typical docs)
driver="$build/bench/url/urlkit_url_parse_count"
[ -x "$driver" ] || { echo "no $driver: build the target urlkit_url_parse_count" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-8s %8s %12s\n' set inputs instr/URL
for set in "${sets[@]}"; do
  summary=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect=count_parses \
    --callgrind-out-file="$out/$set.out" "$driver" "$set" 2>"$out/$set.log") \
    || { cat "$out/$set.log" >&2; exit 1; }
  inputs=${summary%% inputs*}
  instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$set.out")
  awk -v s="$set" -v n="$inputs" -v i="$instructions" \
    'BEGIN { printf "%-8s %8d %12.0f\n", s, n, i / n }'
done

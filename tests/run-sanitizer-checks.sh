#!/usr/bin/env bash
# Unit tests under sanitizers, then fuzzers:
#   1. builds the libraries and every unit test suite on the mock backend (urlkit, appshell with
#      the bridge, the system with the journal and the commands) with AddressSanitizer and
#      UndefinedBehaviorSanitizer (KIRVA_SANITIZE) and runs them through CTest. No application,
#      GTK backend or benchmarks are built there: the GTK backend's functional tests stay in the
#      product build, where GTK's and WebKit's own process-lifetime allocations would otherwise
#      be reported as leaks;
#   2. builds the libFuzzer targets with clang (KIRVA_FUZZ) and runs each one found under
#      fuzz/ for a bounded time, one after another, seeded with the inputs of urltestdata.json
#      and with the target's own seeds folder (fuzz/<target>/seeds) when it has one.
# Any test failure, sanitizer report or fuzz finding fails the script.
# Usage: tests/run-sanitizer-checks.sh [BUILD_DIR_PREFIX]   (default: build)
# Builds into <prefix>-asan and <prefix>-fuzz. FUZZ_SECONDS sets the time per target;
# FUZZ_INPUT_TIMEOUT the seconds one input may take before it counts as a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-build}
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}
# The slowest seeds take well under a second on a quiet machine; a machine with two cores busy
# with builds can make that tens of times longer. A real hang never ends, so a minute still
# catches it without failing on load.
input_timeout=${FUZZ_INPUT_TIMEOUT:-60}

asan_dir="$prefix-asan"
fuzz_dir="$prefix-fuzz"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== unit tests with AddressSanitizer and UndefinedBehaviorSanitizer ($asan_dir)"
# -O1 with line tables only: the instrumented build compiles in about a third of the time of
# the product's -O2 -g, and the sanitizers' reports still name files and lines.
cmake -S . -B "$asan_dir" -G Ninja -DKIRVA_SANITIZE=ON -DKIRVA_BUILD_APP=OFF \
  -DKIRVA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DCMAKE_C_FLAGS="-O1 -g1" >/dev/null
# Only the test programs and what they need: no command-line tools beyond the code generators.
cmake --build "$asan_dir" -j "$jobs" --target tests/unit/all
# CTest gives each suite its private configuration folder, as in the product build.
ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs"
for suite in urlkit appshell_unit_tests system_tests; do
  ctest --test-dir "$asan_dir" -N -R "^$suite" | grep -q "Total Tests: [1-9]" \
    || { echo "no $suite suite in $asan_dir: the sanitizer run would miss it" >&2; exit 1; }
done

echo "== fuzz targets, ${fuzz_seconds}s each, one at a time ($fuzz_dir)"
CC=clang CXX=clang++ cmake -S . -B "$fuzz_dir" -G Ninja -DKIRVA_FUZZ=ON -DKIRVA_BUILD_APP=OFF \
  -DKIRVA_BUILD_TESTS=OFF -DKIRVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target fuzz/all
mapfile -t fuzzers < <(find "$fuzz_dir/fuzz" -mindepth 2 -maxdepth 2 -type f -executable \
  -name '*_fuzzer' | sort)
if [ "${#fuzzers[@]}" -eq 0 ]; then
  echo "no fuzz targets found in $fuzz_dir/fuzz" >&2
  exit 1
fi

# Seeds: every input (and input<TAB>base) of urltestdata.json, one file each.
seeds="$fuzz_dir/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
python3 - "$seeds" <<'PY'
import json, sys
data = json.load(open("tests/data/wpt/urltestdata.json", encoding="utf-8"))
for i, entry in enumerate(e for e in data if isinstance(e, dict)):
    text = entry["input"] + ("\t" + entry["base"] if entry.get("base") else "")
    with open(f"{sys.argv[1]}/{i:04d}", "wb") as f:
        f.write(text.encode("utf-8", "replace"))
PY

# A fuzzed page command may save the windows' sizes: into a folder of the build, never into the
# user's configuration.
export XDG_CONFIG_HOME="$(realpath -m "$fuzz_dir")/config-home"
mkdir -p "$XDG_CONFIG_HOME"

for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  corpus="$fuzz_dir/corpus/$name"
  artifacts="$fuzz_dir/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  seed_dirs=("$seeds")
  own_seeds="fuzz/$(basename "$(dirname "$fuzzer")")/seeds"
  [ -d "$own_seeds" ] && seed_dirs+=("$own_seeds")
  echo "-- $name"
  # Runs in one process: a crash, sanitizer report, leak or hang ends it with a non-zero status
  # and leaves the input in $artifacts.
  "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout="$input_timeout" -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "${seed_dirs[@]}" 2>"$fuzz_dir/$name.log" \
    || { tail -n 60 "$fuzz_dir/$name.log" >&2; echo "$name: finding, see $artifacts" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units' "$fuzz_dir/$name.log" || true
done
echo "sanitizer and fuzz checks passed"

#!/usr/bin/env bash
# Unit tests under sanitizers, then fuzzers, in one instrumented build (<prefix>-sanitize):
# clang, every library compiled with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage (KIRVA_FUZZ); no application, GTK backend or benchmarks. The GTK backend's functional
# tests stay in the product build, where GTK's and WebKit's own process-lifetime allocations
# would otherwise be reported as leaks.
#   configure  configures the build;
#   build      builds every unit test suite on the mock backend and every fuzz target;
#   unit       runs the unit test suites (urlkit, appshell with the bridge, the system with the
#              journal and the commands) through CTest;
#   fuzz       runs each fuzz target found under fuzz/ for FUZZ_SECONDS, seeded with the inputs of
#              urltestdata.json and with the target's own seeds folder (fuzz/<target>/seeds)
#              when it has one; the targets run side by side, one per processor (JOBS);
#   all        (the default) each of these in turn.
# Any test failure, sanitizer report or fuzz finding fails the script.
# Usage: tests/run-sanitizer-checks.sh [STEP] [BUILD_DIR_PREFIX]   (default: all, build)
# FUZZ_SECONDS sets the time per target (default 30); FUZZ_INPUT_TIMEOUT the seconds one input
# may take before it counts as a hang; JOBS the processes at once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  configure | build | unit | fuzz | all) what=$1 && shift ;;
  *) what=all ;;
esac
dir="${1:-build}-sanitize"
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}
# The slowest seeds take well under a second on a quiet machine; a machine with two cores busy
# with builds can make that tens of times longer. A real hang never ends, so a minute still
# catches it without failing on load.
input_timeout=${FUZZ_INPUT_TIMEOUT:-60}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

configure() {
  # -O1 with line tables only: the instrumented build compiles in about a third of the time of
  # the product's -O2 -g, the sanitizers' reports still name files and lines, and libFuzzer
  # recommends -O1 for its targets.
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DKIRVA_FUZZ=ON -DKIRVA_BUILD_APP=OFF \
    -DKIRVA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DCMAKE_C_FLAGS="-O1 -g1" >/dev/null
}

build() {
  [ -f "$dir/build.ninja" ] || configure
  # Only the test programs and the fuzz targets, and what they need.
  cmake --build "$dir" -j "$jobs" --target tests/unit/all fuzz/all
}

unit() {
  echo "== unit tests with AddressSanitizer and UndefinedBehaviorSanitizer ($dir)"
  # The tests under tests/ only: the fuzz targets' own CTest entries are the fuzz step's work.
  # CTest gives each suite its private configuration folder, as in the product build.
  ctest --test-dir "$dir/tests" --output-on-failure -j "$jobs"
  local suite
  for suite in urlkit appshell_unit_tests system_tests; do
    ctest --test-dir "$dir/tests" -N -R "^$suite" | grep -q "Total Tests: [1-9]" ||
      { echo "no $suite suite in $dir: the sanitizer run would miss it" >&2 && return 1; }
  done
}

fuzz() {
  local fuzzers
  mapfile -t fuzzers < <(find "$dir/fuzz" -mindepth 2 -maxdepth 2 -type f -executable \
    -name '*_fuzzer' | sort)
  if [ "${#fuzzers[@]}" -eq 0 ]; then
    echo "no fuzz targets found in $dir/fuzz" >&2
    return 1
  fi
  echo "== fuzz targets, ${fuzz_seconds}s each, $jobs at a time ($dir)"
  # Seeds: every input (and input<TAB>base) of urltestdata.json, one file each.
  local seeds="$dir/seeds"
  rm -rf "$seeds" && mkdir -p "$seeds"
  python3 - "$seeds" <<'PY'
import json, sys
data = json.load(open("tests/data/wpt/urltestdata.json", encoding="utf-8"))
for i, entry in enumerate(e for e in data if isinstance(e, dict)):
    text = entry["input"] + ("\t" + entry["base"] if entry.get("base") else "")
    with open(f"{sys.argv[1]}/{i:04d}", "wb") as f:
        f.write(text.encode("utf-8", "replace"))
PY
  # A fuzzed page command may save the windows' sizes: into a folder of the build, never into
  # the user's configuration.
  XDG_CONFIG_HOME="$(realpath -m "$dir")/config-home"
  export XDG_CONFIG_HOME
  mkdir -p "$XDG_CONFIG_HOME"

  local fuzzer running=0 failed=0
  for fuzzer in "${fuzzers[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
    run_fuzzer "$fuzzer" "$seeds" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  return "$failed"
}

# run_fuzzer FUZZER SEEDS: one target in one process: a crash, sanitizer report, leak or hang
# ends it with a non-zero status and leaves the input in its artifacts folder.
run_fuzzer() {
  local fuzzer=$1 name corpus artifacts
  name=$(basename "$fuzzer")
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  local seed_dirs=("$2") own_seeds
  own_seeds="fuzz/$(basename "$(dirname "$fuzzer")")/seeds"
  [ -d "$own_seeds" ] && seed_dirs+=("$own_seeds")
  if ! "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout="$input_timeout" \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" \
    "${seed_dirs[@]}" 2>"$dir/$name.log"; then
    tail -n 60 "$dir/$name.log" >&2
    echo "$name: finding, see $artifacts" >&2
    return 1
  fi
  echo "-- $name: $(grep -E '^stat::number_of_executed_units' "$dir/$name.log" || true)"
}

case "$what" in
  all)
    configure
    build
    unit
    fuzz
    echo "sanitizer and fuzz checks passed"
    ;;
  *) "$what" ;;
esac

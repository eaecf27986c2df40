#!/usr/bin/env bash
# Builds everything and runs every test (make test). The checks:
#   format      every C++ source formatted as clang-format writes it;
#   build/      the product build (GCC): the unit tests on the mock shell and the GTK backend's
#               tests, benchmarks and tools built, and e2e/kirva-desktop, the executable for the
#               end-to-end tests (service origin on loopback, developer extras);
#   unit        every unit test suite (CTest in build/);
#   e2e         the real executable under Xvfb against the fixture service and the stub browser,
#               in parallel workers (tests/e2e/run.sh);
#   tidy        clang-tidy over the product's sources (the root .clang-tidy), no findings; a file
#               unchanged since it was found clean is not checked again (tools/check-tidy.sh);
#   build-sanitize/  the instrumented build (clang, ASan, UBSan, libFuzzer's coverage):
#   sanitizers  every unit test suite on the mock backend under ASan and UBSan, then
#   fuzz        every fuzz target for FUZZ_SECONDS, side by side (tests/run-sanitizer-checks.sh);
#   build-package/  the Release build packed into the .deb (make package), for a loopback
#   package     origin, whose contents, lintian's verdict and executable are checked
#               (tests/package/check-deb.sh).
# The steps run in four lanes at once, so that the processors a step leaves idle serve another:
# the product lane (the end-to-end tests' programs first, then the tests beside the rest of the
# build, then the unit tests), the sanitizer lane (build, unit tests, fuzz targets), clang-tidy,
# and the package lane (build, checks). The builds run at a lower priority than the tests, and
# clang-tidy and the package build (which hold nothing else up) at a lower one still. Each
# step's output goes to build/make-test-logs/<step>.log, shown when it fails; at the end every
# step's wall and processor time is printed. Any failure fails the script, after every lane has
# finished.
# JOBS=N: processes per build (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# clang-tidy and the package build run at a lower priority, so they take the processors the
# other lanes leave idle: as many processes as the others when the memory holds all of them at
# once (~0.5 GB a compiler or clang-tidy), half as many otherwise.
memory_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
filler_jobs=$jobs
if [ "$memory_mb" -lt $((jobs * 4 * 500)) ]; then filler_jobs=$(((jobs + 1) / 2)); fi
logs=build/make-test-logs
start=$(date +%s)
echo "Building and testing everything (the first build takes a while; later ones are quick)."

rm -rf "$logs" && mkdir -p "$logs"
# step NAME COMMAND...: runs the command with its output in $logs/NAME.log and notes its wall
# and processor time (user + system, its processes included) in $logs/NAME.time.
step() {
  local name=$1 status=0 TIMEFORMAT='%R %U %S'
  shift
  echo "[$(($(date +%s) - start)) s] $name"
  { time "$@" >"$logs/$name.log" 2>&1 || status=$?; } 2>"$logs/$name.time"
  if [ "$status" -ne 0 ]; then
    echo "[$(($(date +%s) - start)) s] FAILED: $name (status $status); its output:"
    cat "$logs/$name.log"
    echo "FAILED: $name" >>"$logs/failures"
    return "$status"
  fi
  echo "[$(($(date +%s) - start)) s] done: $name ($(cut -d ' ' -f 1 "$logs/$name.time") s)"
}

summary() {
  echo "== steps: wall time, processor time (user + system)"
  local name
  for name in format configure product-e2e-programs e2e product-build unit sanitizer-build \
    sanitizers fuzz tidy package-build package; do
    [ -f "$logs/$name.time" ] || continue
    awk -v name="$name" '{ printf "  %-22s %7.0f s %8.0f s\n", name, $1, $2 + $3 }' "$logs/$name.time"
  done
  printf '  %-22s %7d s\n' "make test" $(($(date +%s) - start))
}

step format tools/check-format.sh
step configure sh -c 'cmake -S . -B build -G Ninja && tests/run-sanitizer-checks.sh configure build'

# The fuzzers keep every processor busy at full priority for their whole time; the end-to-end
# tests' windows wait on a loaded machine. So the fuzzers start once the end-to-end tests are
# over (on a clean run they are over long before; on a re-run this costs the fuzzers' time).
e2e_over() { touch "$logs/e2e.over"; }
wait_for_e2e_over() { while [ ! -e "$logs/e2e.over" ]; do sleep 1; done; }

product_lane() {
  step product-e2e-programs cmake --build build -j "$jobs" --target e2e-programs ||
    { e2e_over && return 1; }
  # The end-to-end tests start as soon as their executable is there, beside the rest of the
  # build and the unit tests.
  { step e2e tests/e2e/run.sh build/e2e/kirva-desktop || { e2e_over && exit 1; }; e2e_over; } &
  local e2e=$!
  local status=0
  step product-build nice -n 5 cmake --build build -j "$jobs" &&
    step unit ctest --test-dir build --output-on-failure -j "$jobs" -LE e2e || status=$?
  wait "$e2e" || status=$?
  return "$status"
}
sanitizer_lane() {
  step sanitizer-build nice -n 5 env JOBS="$jobs" tests/run-sanitizer-checks.sh build build &&
    step sanitizers tests/run-sanitizer-checks.sh unit build &&
    wait_for_e2e_over &&
    step fuzz env JOBS="$jobs" tests/run-sanitizer-checks.sh fuzz build
}
package_lane() {
  # Built for a loopback origin, so the check sees the packaged executable load it.
  step package-build nice -n 10 env JOBS="$filler_jobs" KIRVA_WEB_ORIGIN=http://127.0.0.1:18479 \
    timeout 1800 tools/make-package.sh build-package &&
    step package timeout 300 tests/package/check-deb.sh build-package
}

pids=()
product_lane & pids+=($!)
sanitizer_lane & pids+=($!)
step tidy nice -n 10 env JOBS="$filler_jobs" tools/check-tidy.sh build & pids+=($!)
package_lane & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

summary
if [ "$failed" -ne 0 ] || [ -f "$logs/failures" ]; then
  cat "$logs/failures" 2>/dev/null || echo "FAILED: a lane ended with an error"
  exit 1
fi
echo "every check passed"

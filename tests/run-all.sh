#!/usr/bin/env bash
# Builds everything and runs every test:
#   first the quick checks: every C++ source formatted as clang-format writes it;
#   build/      the product build: unit tests on the mock shell, benchmarks and tools built;
#               then clang-tidy over the product's sources (the root .clang-tidy), no findings;
#   build-asan/ every unit test suite on the mock backend under ASan and UBSan;
#   build-fuzz/ the fuzz targets, one after another;
#   build-e2e/  the test build (service origin on loopback, developer extras): the real
#               executable under Xvfb against the fixture service and the stub browser;
#   build-package/  the Release build packed into the .deb, whose contents and executable are
#               checked.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
echo "Building and testing everything (the first build takes a while; later ones are quick)."

echo "== source format (clang-format)"
tools/check-format.sh

echo "== product build and unit tests"
cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== static checks (clang-tidy) on the product's sources"
JOBS=$jobs tools/check-tidy.sh build

echo "== unit tests under sanitizers, then fuzzers"
tests/run-sanitizer-checks.sh

echo "== end-to-end tests (real executable, loopback service)"
cmake -S . -B build-e2e -G Ninja -DKIRVA_WEB_ORIGIN=http://127.0.0.1:18473 \
  -DKIRVA_DEVELOPER_EXTRAS=ON -DKIRVA_BUILD_BENCH=OFF
cmake --build build-e2e -j "$jobs"
ctest --test-dir build-e2e --output-on-failure -L e2e

echo "== Debian package (make package): contents, dependencies, lintian, the packaged executable"
# Built for a loopback origin, so the check sees the packaged executable load it.
JOBS=$jobs KIRVA_WEB_ORIGIN=http://127.0.0.1:18479 timeout 1800 tools/make-package.sh build-package
timeout 300 tests/package/check-deb.sh build-package

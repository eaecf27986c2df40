#!/usr/bin/env bash
# Builds the Debian package: a Release build of the application alone (no tests, no
# benchmarks), installed under /usr, packed by CPack. Prints the package's path.
#   tools/make-package.sh [BUILD-DIRECTORY]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKIRVA_BUILD_TESTS=OFF -DKIRVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/*.deb)
echo "Package: $deb  (install it with: sudo apt install ./$deb)"

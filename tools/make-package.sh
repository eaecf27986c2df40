#!/usr/bin/env bash
# Builds the Debian package: a Release build of the application alone (no tests, no
# benchmarks), installed under /usr, packed by CPack. Prints the package's path.
#   tools/make-package.sh [BUILD-DIRECTORY]   (default build-package)
# KIRVA_WEB_ORIGIN names the service the package is built for and KIRVA_IDENTIFIER the
# application's identifier; each unset or empty means the project's default
# (https://www.kirva.example, example.kirva.desktop), whatever an earlier build used.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
jobs=${JOBS:-$(nproc)}
settings=()
for name in KIRVA_WEB_ORIGIN KIRVA_IDENTIFIER; do
  if [ -n "${!name:-}" ]; then settings+=("-D$name=${!name}"); else settings+=("-U$name"); fi
done
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKIRVA_BUILD_TESTS=OFF -DKIRVA_BUILD_BENCH=OFF "${settings[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/*.deb)
origin=$(dpkg-deb -f "$deb" Homepage)
echo "Package: $deb, for $origin  (install it with: sudo apt install ./$deb)"

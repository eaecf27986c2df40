#!/bin/sh
# Size benchmark: the stripped executable and the bridge's web-process extension of a build, by
# section, and their file sizes together.
# Usage: bench/size/section-sizes.sh [BUILD_DIR]   (default build; a Release build is what ships)
set -eu
build=${1:-build}
executable=$build/src/kirva-desktop
extension=$build/appshell/src/gtk/libappshell-bridge.so
for file in "$executable" "$extension"; do
  [ -f "$file" ] || { echo "section-sizes: no $file (build kirva-desktop in $build)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total=0
for file in "$executable" "$extension"; do
  stripped=$work/$(basename "$file")
  strip --strip-all -o "$stripped" "$file"
  bytes=$(stat -c %s "$stripped")
  total=$((total + bytes))
  printf '%s: %s bytes stripped, %s exported dynamic symbols\n' "$(basename "$file")" "$bytes" \
    "$(nm -D --defined-only "$stripped" 2>/dev/null | wc -l)"
  # Every allocated section, largest first, then the non-allocated rest in one line.
  size -A "$stripped" | awk '
    $1 ~ /^\./ && $3 != 0 { printf "  %-20s %9d\n", $1, $2 }
    $1 ~ /^\./ && $3 == 0 { other += $2 }
    END { printf "  %-20s %9d\n", "(not loaded)", other }' | sort -k2 -n -r
done
printf 'together: %s bytes (%s MB)\n' "$total" "$(awk -v b="$total" 'BEGIN { printf "%.3f", b / 1e6 }')"

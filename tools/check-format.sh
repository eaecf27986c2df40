#!/usr/bin/env bash
# Fails when a C++ source or header of the project differs from what clang-format (with the
# root .clang-format) would write. In a git checkout it checks the tracked files, elsewhere (an
# unpacked archive) the files outside the build folders, so generated headers are never looked at;
# tests/data holds third-party conformance data, not our sources.
# Usage: tools/check-format.sh        (run from anywhere; fix with clang-format -i FILE)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not found (Debian: clang-format)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.cc' '*.h' '*.hpp' ':!:tests/data/**')
else
  mapfile -t sources < <(find . \( -path './build*' -o -path './tests/data' -o -path './.git' \) \
    -prune -o -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
    -print | sed 's|^\./||' | sort)
fi
if [ "${#sources[@]}" -eq 0 ]; then
  echo "no C++ sources found" >&2
  exit 1
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "clang-format: the files above need formatting (clang-format -i FILE)" >&2
  exit 1
fi
echo "clang-format: ${#sources[@]} files formatted"

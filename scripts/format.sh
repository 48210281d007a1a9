#!/usr/bin/env bash
# Formats the tracked C and C++ sources with the repository's .clang-format, by clang-format 14:
# the one version the house style is written for, since another formats the same file another
# way.
#
#   scripts/format.sh           format every tracked source in place
#   scripts/format.sh --check   list the sources that differ and exit 1 when there are any
#   scripts/format.sh FILE...   format those files only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=clang-format-14
command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
fi
if [ $check -eq 0 ]; then
  "$tool" -i --style=file "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  "$tool" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
[ ${#differ[@]} -eq 0 ] && exit 0
printf 'not formatted: %s\n' "${differ[@]}" >&2
exit 1

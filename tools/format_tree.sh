#!/usr/bin/env bash
# Applies .clang-format to the C and C++ sources of sdk/, tests/, bench/,
# examples/ and tools/ in place. With --check, changes nothing and lists
# the files it would change (exit 1 when there are any).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
FORMAT="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files -- sdk tests bench examples tools \
  | grep -E '\.(c|cc|cpp|h|hpp|inc)$')
if [ "${1:-}" = "--check" ]; then
  changed=0
  for f in "${files[@]}"; do
    if ! "$FORMAT" --style=file "$f" | cmp -s - "$f"; then
      echo "$f"
      changed=$((changed + 1))
    fi
  done
  echo "$changed of ${#files[@]} files would change" >&2
  [ "$changed" = 0 ]
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$FORMAT" --style=file -i
fi

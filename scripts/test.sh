#!/usr/bin/env bash
# Set-up, configure, build and test every build: linux, linux-asan, linux-tsan,
# linux-aarch64 (under qemu-user), windows (under Wine) and fuzz (clang 14:
# the whole tree built, the fuzz targets run for a bounded time); bench (the
# benchmarks, built only, so that they keep building; they are run by hand).
# Usage: scripts/test.sh [preset ...]   (default: all)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh

PRESETS=("$@")
if [ ${#PRESETS[@]} -eq 0 ]; then
  PRESETS=(linux linux-asan linux-tsan linux-aarch64 windows fuzz bench)
fi
JOBS="$(nproc)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/brisomatcam/ccache}"

status=0
for p in "${PRESETS[@]}"; do
  echo "=== $p: configure and build"
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$JOBS"
  [ "$p" = bench ] && continue
  echo "=== $p: test"
  if ! ctest --preset "$p" -j "$JOBS"; then
    status=1
  fi
done
exit $status

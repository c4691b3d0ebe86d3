#!/usr/bin/env bash
# Set-up, build every deliverable, then run the main job: the example host
# program loads the SDK by name and reports what it finds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/brisomatcam/ccache}"
for p in linux linux-aarch64 windows; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$(nproc)"
done
"$ROOT/build/linux/examples/bcam_version" "$ROOT/build/linux/sdk/libbrisomatcam_linux.so"

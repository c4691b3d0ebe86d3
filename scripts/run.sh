#!/usr/bin/env bash
# Set-up, build every deliverable, then the SDK's main job: the capture
# example streams frames from a camera and writes the last one as a PNG file,
# and capture.py does the same from Python. A camera on this machine's USB
# bus is used when one is listed; otherwise the simulated camera, attached to
# an emulated bus by the runner (simcam).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/brisomatcam/ccache}"
for p in linux linux-aarch64 windows; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$(nproc)"
done

BUILD="$ROOT/build/linux"
LIBRARY="$BUILD/sdk/libbrisomatcam_linux.so"
CAPTURE=("$BUILD/examples/capture")
CAPTURE_PY=(/usr/bin/python3 "$ROOT/examples/capture.py" --library "$LIBRARY")
PNG="$ROOT/build/capture.png"
PNG_PY="$ROOT/build/capture-python.png"

cameras="$("${CAPTURE[@]}" --list | sed -n 's/^\([0-9][0-9]*\) cameras\{0,1\}$/\1/p')"
if [ "${cameras:-0}" -gt 0 ]; then
  echo "run: capturing from the camera on this machine"
  RUN=()
  SIZE=()
else
  # The emulated bus carries about 23 MB/s: 800x600 RAW8 frames fit it.
  echo "run: no camera on this machine: capturing from the simulated CKORVE06 (examples/simcam)"
  RUN=("$BUILD/examples/simcam/simcam" --)
  SIZE=(--resolution 800x600)
fi
"${RUN[@]}" "${CAPTURE[@]}" --frames 300 "${SIZE[@]}" --output "$PNG"
"${RUN[@]}" "${CAPTURE_PY[@]}" --frames 30 "${SIZE[@]}" --output "$PNG_PY"
echo "run: the last frame is in $PNG"

#!/usr/bin/env bash
# Runs the fuzz targets for longer than CI does: builds the fuzz preset, then
# runs the targets (all, or the ones named) side by side for SECONDS each
# (default 600) with JOBS workers each (default 1), growing a corpus of its own in
# build/fuzz/tests/fuzz/found/<name> from the seeds in tests/fuzz/corpus.
# Crashes, leaks and time-outs are left as build/fuzz/tests/fuzz/<name>-*
# files and make the script fail; replay one with
#   build/fuzz/tests/fuzz/<name>_fuzz <file>
# Usage: scripts/fuzz.sh [-t SECONDS] [-j JOBS] [name ...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SECONDS_EACH=600
JOBS=1
while getopts "t:j:" opt; do
  case "$opt" in
    t) SECONDS_EACH="$OPTARG" ;;
    j) JOBS="$OPTARG" ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [name ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
NAMES=("$@")
if [ ${#NAMES[@]} -eq 0 ]; then
  NAMES=(cfg store camera_id usb_frame usb_storage gige gige_stream tl_xml)
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/brisomatcam/ccache}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cmake --preset fuzz >/dev/null
targets=()
for n in "${NAMES[@]}"; do targets+=("${n}_fuzz"); done
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

OUT="$ROOT/build/fuzz/tests/fuzz"
# One run per target, all at once, each in a work directory of its own.
run() {
  local n="$1" work="$OUT/work/$1"
  mkdir -p "$OUT/found/$n" "$work"
  (cd "$work" && "$OUT/${n}_fuzz" -max_total_time="$SECONDS_EACH" -max_len=8192 -timeout=20 \
      -jobs="$JOBS" -workers="$JOBS" -artifact_prefix="$OUT/$n-" \
      "$OUT/found/$n" "$ROOT/tests/fuzz/corpus/$n" >"$OUT/$n.log" 2>&1) || true
}
declare -A before
for n in "${NAMES[@]}"; do
  before[$n]=$(find "$OUT" -maxdepth 1 -name "$n-*" | wc -l)
  echo "=== $n: ${SECONDS_EACH}s, $JOBS job(s)"
  run "$n" &
done
wait

status=0
for n in "${NAMES[@]}"; do
  after=$(find "$OUT" -maxdepth 1 -name "$n-*" | wc -l)
  grep -h "DONE" "$OUT/work/$n"/fuzz-*.log 2>/dev/null | sed "s/^/$n: /" || true
  if [ "$after" -gt "${before[$n]}" ]; then
    echo "$n: $((after - ${before[$n]})) new finding(s):"
    find "$OUT" -maxdepth 1 -name "$n-*" | sort
    status=1
  fi
done
exit $status

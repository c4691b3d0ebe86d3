#!/usr/bin/env bash
# Set-up, configure, build and test every build: linux-tsan (first: its tests
# are the longest), linux, linux-asan,
# linux-aarch64 (under qemu-user), windows (under Wine) and fuzz (clang 14:
# the whole tree built, the fuzz targets run for a bounded time); bench (the
# benchmarks, built only, so that they keep building; they are run by hand).
# The builds follow one another; each build's tests run while the next one
# builds (scripts/run_builds.py), and a table of the stage times, the test
# counts and the slowest tests ends the run.
# Usage: scripts/test.sh [preset ...]   (default: all)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
# The runner is Python: a machine without it is set up first.
command -v python3 >/dev/null || bash scripts/setup.sh "$@"
exec python3 scripts/run_builds.py "$@"

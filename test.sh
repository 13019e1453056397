#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, and runs the whole test suite; the window
# tests run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
DUSTLINE_CMAKE_ARGS="-DDUSTLINE_WERROR=ON ${DUSTLINE_CMAKE_ARGS:-}" "$root/tools/setup.sh"
build="${DUSTLINE_BUILD_DIR:-$root/build}"
jobs=${DUSTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"

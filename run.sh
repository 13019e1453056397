#!/usr/bin/env bash
# Sets everything up, builds the game (the tests and benchmarks are ./test.sh's), and starts
# it; arguments go to the game (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# The build's own lines go to standard error: standard output is the game's alone, for scripts.
DUSTLINE_TARGET=game "$root/tools/setup.sh" >&2
exec "${DUSTLINE_BUILD_DIR:-$root/build}/dustline" "$@"

#!/usr/bin/env bash
# Sets everything up, builds, and starts the game; arguments go to the game (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
exec "${DUSTLINE_BUILD_DIR:-$root/build}/dustline" "$@"

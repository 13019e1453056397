#!/usr/bin/env bash
# Builds the game for 64-bit ARM Linux (the phones' processor) with Debian's cross compilers and
# runs its headless tests under qemu-user. Installs the cross packages it needs when run as root.
#   tools/arm64.sh [CTEST-ARGS...]
# The build lives in build-arm64/ (DUSTLINE_ARM64_BUILD_DIR moves it); DUSTLINE_JOBS caps the jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${DUSTLINE_ARM64_BUILD_DIR:-$root/build-arm64}"
jobs=${DUSTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The native build's package list: its development packages that are built per architecture are
# wanted in their arm64 builds; everything else (tools, headers for all, fonts) serves natively.
# The fuzz build is a native clang build of its own, so its runtime stays native.
eval "$(sed -n '/^PACKAGES=(/,/)/p' "$root/tools/setup.sh")"
HOST=(crossbuild-essential-arm64 qemu-user)
ARM64=()
for p in "${PACKAGES[@]}"; do
  arch=$(apt-cache show --no-all-versions "$p" 2>/dev/null | sed -n 's/^Architecture: //p' | head -1)
  if [[ $p == *-dev && $arch != all && $p != libfuzzer-* ]]; then ARM64+=("$p:arm64"); else HOST+=("$p"); fi
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

setup() {
  local wanted=("${HOST[@]}" "${ARM64[@]}") missing=() p
  # SDL_mixer pulls in JACK, whose two flavours exclude each other: take the one already there.
  for p in libjack-dev libjack-jackd2-dev; do installed "$p:$(dpkg --print-architecture)" && wanted+=("$p:arm64"); done
  for p in "${wanted[@]}"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "arm64: missing packages; run as root, or:"
    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "arm64: installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
  apt-get update -qq -o DPkg::Lock::Timeout=600
  # --no-remove: never take away a native package to make room for a foreign one.
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

setup
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTLINE_WERROR=ON >/dev/null
start=$(date +%s)
cmake --build "$build" -j "$jobs"
echo "arm64: built in $(($(date +%s) - start)) s"
# The window tests need a display server and GL under emulation, and the game starting its own
# cloud server needs the kernel to run a second arm64 program (binfmt_misc); the rest play the game.
cd "$build"
ctest --output-on-failure -j "$jobs" -E '^e2e[.](window_.*|cloud_client)$' "$@"

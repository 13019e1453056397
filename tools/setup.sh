#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages are there, then configure and build.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
          libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libboost-dev libcpp-httplib-dev libsodium-dev libssl-dev curl openssl
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core postgresql libpq-dev
          xvfb xauth x11-utils clang-14 libfuzzer-14-dev clang-format-14 python3)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "setup: missing Debian packages; run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${DUSTLINE_BUILD_DIR:-$root/build}"
jobs=${DUSTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${DUSTLINE_CMAKE_ARGS:-} >/dev/null
# DUSTLINE_TARGET builds one target (run.sh: the game alone), everything without it.
cmake --build "$build" -j "$jobs" ${DUSTLINE_TARGET:+--target "$DUSTLINE_TARGET"}

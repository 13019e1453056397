#!/usr/bin/env bash
# The game for the browser: installs Debian's Emscripten and Chromium, builds SDL2, freetype,
# SDL2_ttf, SDL2_mixer, SDL2_image and SQLite from Debian's source packages, then the game, into
# build-web/ (dustline.html, .js, .wasm, .data), and runs the web tests in Chromium.
#   tools/web.sh            build and test
#   tools/web.sh build      build only
# The libraries are kept in build-web/prefix, so a second run builds only the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${DUSTLINE_WEB_DIR:-$root/build-web}"
jobs=${DUSTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
prefix="$out/prefix"
mkdir -p "$out"

# --- Debian packages -------------------------------------------------------------------------
# Emscripten's own ports (-sUSE_SDL=2 and friends) download their sources at the first link and
# fail without the internet, so the libraries come from Debian's source packages instead.
PACKAGES=(emscripten chromium dpkg-dev nodejs npm gzip)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere may stand on the PATH (npm's own package, say); it counts as Debian's too.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
  read -r -a missing <<<"${missing[*]}"
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web: missing Debian packages; run: sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "web: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Trap: with a node that is not Debian's first on the PATH, emcc's optimiser (run under node)
# cannot find Debian's acorn and every optimised link fails with "Cannot find module 'acorn'".
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten's cache under /usr/share comes with the system libraries prebuilt; a private cache
# would build them all again (minutes), so the system's is used.

# --- Sources, without touching the system's apt set-up ------------------------------------------
# A private sources file with the system's own URIs and suites plus deb-src, its own lists, and
# no parts directory: the system's sources stay exactly as they were.
fetch_sources() {
  local apt="$out/apt" src="$out/src"
  mkdir -p "$apt/lists/partial" "$apt/parts" "$src"
  if [ ! -f "$apt/sources.sources" ]; then
    local sys=/etc/apt/sources.list.d/debian.sources
    if [ -f "$sys" ]; then
      sed -e 's/^Types:.*/Types: deb deb-src/' "$sys" >"$apt/sources.sources"
    else
      cat >"$apt/sources.sources" <<'EOF'
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt/none.list" -o "Dir::Etc::SourceParts=$apt/sources.d"
              -o "Dir::State::Lists=$apt/lists" -o "Debug::NoLocking=1")
  mkdir -p "$apt/sources.d"
  cp "$apt/sources.sources" "$apt/sources.d/debian.sources"
  : >"$apt/none.list"
  [ -n "$(ls "$apt/lists" | grep Sources || true)" ] || apt-get "${opts[@]}" update -qq
  cd "$src"
  for pkg in libsdl2 freetype libsdl2-ttf libsdl2-mixer libsdl2-image sqlite3; do
    [ -n "$(ls -d "$src/$pkg"-[0-9]*/ 2>/dev/null)" ] || apt-get "${opts[@]}" source -qq "$pkg" >/dev/null
  done
  cd "$root"
}

# Threads: the game renders its sounds and music on worker threads, as on the desktop, so every
# library is built with -pthread (objects of a -pthread link must all be; one without fails the link
# with "--shared-memory is disallowed"). The page then needs COOP/COEP headers (README).
threads=-pthread

srcdir() { ls -d "$out/src/$1"-[0-9]*/ | head -1; }

# Each library: emcmake cmake, static, installed into $prefix, where the next ones find it.
# Trap: CMake's find_* inside emcmake look only under CMAKE_FIND_ROOT_PATH, so the prefix goes there too.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  [ -f "$prefix/.done-$name" ] && return 0
  echo "web: building $name"
  local b="$out/libbuild/$name"
  emcmake cmake -S "$dir" -B "$b" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$threads" -DCMAKE_CXX_FLAGS="$threads" "$@" >"$b.log" 2>&1 ||
    { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  touch "$prefix/.done-$name"
}

build_libs() {
  mkdir -p "$prefix" "$out/libbuild"
  cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
  cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF
  cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON
  if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
    echo "web: building sqlite3"
    # Debian's sqlite3 source is the whole tree: its makefile makes the one-file amalgamation.
    local s b="$out/libbuild/sqlite3"
    s=$(srcdir sqlite3)
    mkdir -p "$b" "$prefix/include" "$prefix/lib"
    (cd "$b" && { [ -f sqlite3.c ] || { "$s/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1; }; } &&
      emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_OMIT_LOAD_EXTENSION $threads &&
      emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$prefix/include/")
  fi
}

build_game() {
  # The JSON library is header-only; a copy in the prefix keeps /usr/include (the desktop's headers,
  # which would shadow Emscripten's own) out of the browser build.
  [ -d "$prefix/include/nlohmann" ] || cp -r /usr/include/nlohmann "$prefix/include/"
  local b="$out/game"
  emcmake cmake -S "$root" -B "$b" -DCMAKE_BUILD_TYPE=Release -DDUSTLINE_WEB_PREFIX="$prefix" >"$out/game.log" 2>&1 ||
    { tail -30 "$out/game.log"; exit 1; }
  cmake --build "$b" -j "$jobs" --target dustline >>"$out/game.log" 2>&1 || { grep -B2 -A12 "error" "$out/game.log" | head -80; exit 1; }
  for f in dustline.html dustline.js dustline.wasm dustline.data dustline.worker.js; do
    cp "$b/$f" "$out/$f"
  done
  echo "web: built $out/dustline.html"
}

# Playwright's library alone (playwright-core): it drives the system's Chromium, and downloads no browser.
install_playwright() {
  mkdir -p "$out/node"
  [ -f "$out/node/package.json" ] || echo '{"name": "dustline-web-tests", "private": true}' >"$out/node/package.json"
  [ -d "$out/node/node_modules/playwright-core" ] ||
    (cd "$out/node" && npm install --silent --no-audit --no-fund playwright-core >/dev/null)
}

run_tests() {
  # The sign-up test starts the cloud server of the desktop build when there is one, and the battle
  # test compares the page with the desktop's game.
  DUSTLINE_WEB_DIR="$out" DUSTLINE_CLOUD="${DUSTLINE_CLOUD:-$root/build/server/dustline-cloud}" \
    DUSTLINE_NATIVE="${DUSTLINE_NATIVE:-$root/build/dustline}" \
    node --test "$root"/web/tests/*.test.mjs
}

fetch_sources
build_libs
build_game
install_playwright
[ "${1:-}" = build ] || run_tests

#!/usr/bin/env bash
# Runs one browser test (node's test runner, Playwright over the system Chromium) on the page that
# tools/web.sh built; skips with one line (status 77) when Emscripten, Chromium or that build is missing.
set -euo pipefail
web="${DUSTLINE_WEB_DIR:?the folder tools/web.sh builds into}"
for need in emcc node "${DUSTLINE_CHROMIUM:-/usr/bin/chromium}"; do
  command -v "$need" >/dev/null || { echo "skipped: $need is not installed (tools/web.sh installs it)"; exit 77; }
done
for need in dustline.html dustline.wasm node/node_modules/playwright-core; do
  [ -e "$web/$need" ] || { echo "skipped: no browser build in $web (run tools/web.sh)"; exit 77; }
done
exec node --test "$1"

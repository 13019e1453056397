#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over every source the build compiles (the game, the
# server, the tests and the tools); prints each finding once with a count per check and exits 1
# when there is one. Needs a configured build for its compile_commands.json (./test.sh makes it).
#   tools/tidy.sh             the whole tree
#   tools/tidy.sh REGEX       only the sources whose path matches, e.g. tools/tidy.sh 'battle/'
# DUSTLINE_TIDY_JOBS (default 4) caps the clang-tidy processes; DUSTLINE_BUILD_DIR moves the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${DUSTLINE_BUILD_DIR:-$root/build}"
jobs=${DUSTLINE_TIDY_JOBS:-4}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$tidy" ] || [ -z "$runner" ]; then
  echo "tidy: clang-tidy is not installed; run: sudo apt-get install -y clang-tidy-14" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure the build first (./test.sh)" >&2
  exit 2
fi
filter=${1:-"$root/(app|battle|online|platform|screens|server|shell|units|tests|tools)/"}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
start=$SECONDS
# GCC-only warning flags of the build mean nothing to clang; they must not read as findings.
status=0
"$runner" -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -quiet \
  -extra-arg=-Wno-unknown-warning-option "$filter" >"$out" 2>/dev/null || status=$?
# A header's finding shows once per source that includes it: each is told once.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings" | sed "s|^$root/||"
  echo
  echo "$findings" | grep -oE '\[[^]]+\]$' | sort | uniq -c | sort -rn
  echo "tidy: $(echo "$findings" | wc -l) finding(s) in $((SECONDS - start)) s"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  sed 's/\x1b\[[0-9;]*m//g' "$out" | tail -20
  echo "tidy: clang-tidy failed (status $status)" >&2
  exit 1
fi
echo "tidy: clean in $((SECONDS - start)) s"

#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, ASan and UBSan) and runs it for a short while on
# seeds from the end-to-end scripts. Skips with one line when clang++-14 or libFuzzer is missing.
#   DUSTLINE_FUZZ_SECONDS   how long to fuzz (default 60)
#   DUSTLINE_FUZZ_BUILD_DIR where to build (default build-fuzz)
#   DUSTLINE_JOBS           build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="${DUSTLINE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs=${DUSTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
seconds=${DUSTLINE_FUZZ_SECONDS:-60}

cxx=$(command -v clang++-14 || true)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if [ -z "$cxx" ] || ! "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: skipped (needs clang-14 and libfuzzer-14-dev)"
  exit 0
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DDUSTLINE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target dustline_fuzz
python3 "$root/tools/fuzz/seeds.py" "$build/fuzz-seeds"
mkdir -p "$build/fuzz-corpus"
# Leaks are left to the sanitizer build of the tests: the engine lives across inputs on purpose.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/tools/fuzz/dustline_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/fuzz-corpus" "$build/fuzz-seeds"

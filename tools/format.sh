#!/usr/bin/env bash
# clang-format, with the style of .clang-format, over the C++ sources git tracks.
#   tools/format.sh [check]   lists the files the style would change; exits 1 when there is one
#   tools/format.sh fix       rewrites those files in place
# At most 4 clang-format processes run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$fmt" ]; then
  echo "format: clang-format is not installed; run: sudo apt-get install -y clang-format-14" >&2
  exit 2
fi
mode=${1:-check}
case "$mode" in
  check)
    # --dry-run names every line it would change; the files are what a reader needs.
    bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 16 -P 4 "$fmt" --dry-run 2>&1 |
          grep -oE '^[^:]+:[0-9]+:[0-9]+: warning: code should be clang-formatted' | cut -d: -f1 | sort -u || true)
    if [ -n "$bad" ]; then
      echo "$bad"
      echo "format: $(echo "$bad" | wc -l) file(s) differ from .clang-format; tools/format.sh fix rewrites them" >&2
      exit 1
    fi
    echo "format: every file follows .clang-format"
    ;;
  fix)
    git ls-files -z '*.cpp' '*.h' | xargs -0 -n 16 -P 4 "$fmt" -i
    ;;
  *)
    echo "usage: tools/format.sh [check|fix]" >&2
    exit 2
    ;;
esac

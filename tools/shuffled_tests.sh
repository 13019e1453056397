#!/usr/bin/env bash
# Runs each GoogleTest program of a build whole, in one process, shuffled with each seed given:
#   tools/shuffled_tests.sh BUILD_DIR SEED...
# One line per program and seed; the output of a failing run is shown, and the status is 1.
set -uo pipefail
build=$(cd "$1" && pwd)
shift
status=0
for program in "$build"/tests/dustline_*tests; do
  [ -x "$program" ] || continue
  for seed in "$@"; do
    log=$(mktemp)
    if (cd "$build/tests" && "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) >"$log" 2>&1; then
      echo "shuffled: $(basename "$program") seed $seed: passed"
    else
      echo "shuffled: $(basename "$program") seed $seed: FAILED"
      tail -n 40 "$log"
      status=1
    fi
    rm -f "$log"
  done
done
exit $status

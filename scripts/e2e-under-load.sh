#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the end-to-end tests of a built test tree again and again with every
# processor kept busy by stress-ng, and stops at the first failing round.
#   scripts/e2e-under-load.sh [ROUNDS] [BUILD_DIR]    (defaults: 20, build-test)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds="${1:-20}"
build_dir="${2:-build-test}"
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
  echo "no test tree in $build_dir: run ./test first" >&2
  exit 2
fi

stress-ng --cpu "$(nproc)" --quiet &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null || true; wait "$stress_pid" 2>/dev/null || true' EXIT

. scripts/test-environment.sh
for round in $(seq 1 "$rounds"); do
  if ! ctest --test-dir "$build_dir" -L e2e -j"$(nproc)" --output-on-failure \
      >"$build_dir/e2e-under-load-$round.log" 2>&1; then
    echo "round $round of $rounds failed; see $build_dir/e2e-under-load-$round.log" >&2
    grep -E "\*\*\*Failed|\*\*\*Timeout|Exception" "$build_dir/e2e-under-load-$round.log" >&2 || true
    exit 1
  fi
  echo "round $round of $rounds passed: $(grep -E '^[0-9]+% tests passed' "$build_dir/e2e-under-load-$round.log")"
done

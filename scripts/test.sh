#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (offscreen), then the benchmarks.
#   QX_BUILD_DIR  build folder (default: build)
#   QX_NO_BENCH=1 skip the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build="${QX_BUILD_DIR:-build}"
jobs="$(nproc)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-Release}"
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j "$jobs")

if [ "${QX_NO_BENCH:-0}" != "1" ]; then
  shopt -s nullglob
  for b in "$build"/bench/*/bench_* "$build"/bench/*/*/bench_* "$build"/bench/*/*/*/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b"
  done
fi

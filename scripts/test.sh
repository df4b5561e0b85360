#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (offscreen), then the benchmarks.
#   QX_BUILD_DIR  build folder (default: build)
#   QX_NO_BENCH=1 skip the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build="${QX_BUILD_DIR:-build}"
jobs="$(nproc)"
start=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-Release}"
cmake --build "$build" -j "$jobs"
echo "== Tempo: compilação $((SECONDS - start)) s"

export QT_QPA_PLATFORM=offscreen
start=$SECONDS
(cd "$build" && ctest --output-on-failure -j "$jobs")
echo "== Tempo: testes $((SECONDS - start)) s"

if [ "${QX_NO_BENCH:-0}" != "1" ]; then
  start=$SECONDS
  shopt -s nullglob
  for b in "$build"/bench/*/bench_* "$build"/bench/*/*/bench_* "$build"/bench/*/*/*/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b"
  done
  echo "== Tempo: benchmarks $((SECONDS - start)) s"
fi

#!/usr/bin/env bash
# Builds everything with Clang and the address and undefined-behaviour sanitizers, in a build folder
# of its own (ccache keeps it quick), and runs every test under them (offscreen). A memory error, a
# leak or undefined behaviour ends the program that has it with an error, so its test fails; every
# report (one file per process, child processes too) is kept under the build folder in
# sanitizer-reports/ and printed whole at the end.
#   QX_SANITIZE_BUILD_DIR  build folder (default: build-sanitize)
#   QX_TEST_JOBS           tests run at once (default: all cores)
#   further arguments go to ctest (-R tst_Name to run some tests only)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/deps.sh --sanitize

build="${QX_SANITIZE_BUILD_DIR:-build-sanitize}"
jobs="$(nproc)"
# the build carries debug information (the reports name files and lines): without this, ccache would
# keep it apart for every build folder, and CI's fresh folder would find nothing in the cache
export CCACHE_NOHASHDIR=1
start=$SECONDS
# without optimisation: it compiles in less than half the time of -O1, and the tests run as fast
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O0 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g" -DQX_SANITIZE=ON
cmake --build "$build" -j "$jobs"
echo "== Tempo: compilação com sanitizadores $((SECONDS - start)) s"

reports="$(cd "$build" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
supp="$root/scripts/sanitize"
# Reports go to a file per process (named after the program and its process id); leaks are looked
# for at every program's exit; only third-party code is ever suppressed, each with its reason in the
# suppression files.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=0:log_exe_name=1:log_path=$reports/relatorio"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp:log_exe_name=1:log_path=$reports/relatorio"
export QT_QPA_PLATFORM=offscreen

status=0
start=$SECONDS
(cd "$build" && ctest --output-on-failure -j "${QX_TEST_JOBS:-$jobs}" "$@") || status=$?
echo "== Tempo: testes com sanitizadores $((SECONDS - start)) s"

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  # each report whole, named after the program and process that made it (child processes too,
  # whose error output their test may not show)
  echo "== Relatórios dos sanitizadores: ${#found[@]} (em $reports)"
  for f in "${found[@]}"; do
    echo
    echo "== $(basename "$f"): $(grep -m1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer): [a-zA-Z -]+|runtime error: .*' "$f" || echo relatório)"
    cat "$f"
  done
  status=1
fi
exit $status

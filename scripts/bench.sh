#!/usr/bin/env bash
# Builds the benchmarks in build/bench and runs them: each figure is timed against its
# reference in the same run, and the closing table prints every ratio with its goal. Extra
# arguments go to Google Benchmark (e.g. --benchmark_filter=CoreLoad). Exits 1 if a goal is
# missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing libbenchmark-dev
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAVENTIDE_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target haventide-bench
QT_QPA_PLATFORM=offscreen build/bench/bench/haventide-bench "$@"

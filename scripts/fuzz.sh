#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seed corpus and fuzzes each target for the given
# number of seconds (default 60). A finding stops with the failing input saved in
# build/fuzz/findings/ and exit code 1; reproduce it with
#   build/fuzz/fuzz/fuzz_save build/fuzz/findings/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source scripts/setup.sh
install_missing clang-14 libclang-rt-14-dev

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DHAVENTIDE_FUZZ=ON -DHAVENTIDE_SANITIZE=ON \
  -DHAVENTIDE_WIDGETS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_save fuzz_set fuzz_text make-fuzz-corpus

# The seeds are made anew; what the fuzzer adds goes to a folder of its own, kept between runs.
rm -rf "$build/seeds"
"$build/fuzz/make-fuzz-corpus" "$build/seeds"
mkdir -p "$build/findings" "$build/corpus/save" "$build/corpus/set" "$build/corpus/text"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
fuzz() { # target, corpus folder, max input length, seed folder (default: the corpus folder's)
  echo "== $1: ${seconds} s"
  if "$build/fuzz/$1" -max_total_time="$seconds" -max_len="$3" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/" \
      "$build/corpus/$2" "$build/seeds/${4:-$2}" 2>"$build/$1.log"; then
    local units
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$1.log" | tail -1)
    echo "$1: no finding; ${units:-0} inputs in ${seconds} s, $(( ${units:-0} / seconds )) a second"
  else
    grep -E '^(fuzz_|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$build/$1.log" | head -5 || true
    echo "$1: FINDING, input saved in $build/findings/ (full report: $build/$1.log)"
    status=1
  fi
}
fuzz fuzz_save save 65536
fuzz fuzz_set set 65536 save
fuzz fuzz_text text 4096
exit $status

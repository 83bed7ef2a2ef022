#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seed corpus and fuzzes each target for the given
# number of seconds (default 60); fuzz_save spends half of its time on inputs of the whole
# capacity of a save, from the largest save as its seed. A finding stops with the failing input saved in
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
mkdir -p "$build/findings" "$build/corpus/save" "$build/corpus/largest" "$build/corpus/set" \
  "$build/corpus/text"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
# target, seconds, corpus folder, max input length, seed folder (default: the corpus folder's)
fuzz() {
  local target=$1 time=$2 corpus=$3 log="$build/$1-$3.log"
  echo "== $target on $corpus: ${time} s"
  if "$build/fuzz/$target" -max_total_time="$time" -max_len="$4" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/findings/" \
      "$build/corpus/$corpus" "$build/seeds/${5:-$corpus}" 2>"$log"; then
    local units
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$target: no finding; ${units:-0} inputs in ${time} s, $(( ${units:-0} / time )) a second"
  else
    grep -E '^(fuzz_|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
    echo "$target: FINDING, input saved in $build/findings/ (full report: $log)"
    status=1
  fi
}
# The whole capacity of a save, TSaveImage::Capacity.
capacity=2000004
largest_time=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
fuzz fuzz_save $(( seconds - largest_time > 0 ? seconds - largest_time : 1 )) save 65536
fuzz fuzz_save "$largest_time" largest "$capacity"
fuzz fuzz_set "$seconds" set 65536 save
fuzz fuzz_text "$seconds" text 4096
exit $status

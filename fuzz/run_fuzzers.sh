#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets and runs each one for a bounded time on a copy of its seed corpus.
#
#   fuzz/run_fuzzers.sh [seconds]    seconds per target, 30 by default
#
# The build is the fuzz preset's, in build/fuzz: clang, with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole build, the core included. Fails (exit 1) on any
# crash, leak, sanitizer report, broken property or timeout. The inputs a run finds go to
# build/fuzz/corpus/, its crash inputs to build/fuzz/findings/; fuzz/corpus/ is only read.
set -eu

seconds=${1:-30}
case $seconds in
'' | *[!0-9]*)
    echo "usage: $0 [seconds]" >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."
build=build/fuzz
mkdir -p "$build"

# The fuzz preset holds the flags: clang, libFuzzer and both sanitizers over the whole build.
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >"$build/build.log" 2>&1; then
    tail -n 30 "$build/build.log"
    echo "fuzz: the build failed; full log in $build/build.log" >&2
    exit 1
fi

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

findings=$build/findings
rm -rf "$build/corpus" "$findings"
mkdir -p "$build/corpus" "$findings" "$build/logs"

failed=0
targets="text_mid_fuzzer split_text_fuzzer split_at_byte_fuzzer compare_text_fuzzer
    join_texts_fuzzer convert_text_fuzzer"

# Runs one target, its output in its log and its exit status in a file beside it.
run_target() {
    target=$1
    # Every byte of 0x80 or more costs the conversion a scan of the whole table, so its inputs
    # stay short; the text operations take longer inputs, past the size stored inline.
    case $target in
    convert_text_fuzzer) max_len=32 ;;
    *) max_len=256 ;;
    esac
    corpus=$build/corpus/$target
    cp -R "fuzz/corpus/$target" "$corpus"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" \
        >"$build/logs/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$target.status"
}

# Each target is one process on one core: as many run at a time as there are cores.
jobs=$(nproc 2>/dev/null || echo 1)
running=0
for target in $targets; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

for target in $targets; do
    log=$build/logs/$target.log
    status=$(cat "$build/logs/$target.status")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$status" -eq 0 ] && [ -n "$runs" ] && [ "$runs" -gt 0 ] &&
        ! grep -q -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:|property broken' "$log"; then
        echo "$target: $runs runs in ${seconds} s ($rate/s), no findings"
    else
        failed=1
        echo "$target: FAILED (exit $status)"
        grep -E '^property broken|^  [^ #].* = |runtime error:|^SUMMARY:|ERROR: libFuzzer' "$log" |
            head -n 8 | cut -c 1-160 | sed 's/^/  /'
        echo "  log: $log"
        for finding in "$findings/$target"-*; do
            [ -e "$finding" ] && echo "  input: $finding"
        done
    fi
done
exit "$failed"

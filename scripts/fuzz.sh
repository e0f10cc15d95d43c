#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz (KELVRA_FUZZ_BUILD_DIR chooses another), then
# runs each target for SECONDS (default 60): first every committed crash input of
# tests/fuzz/regressions/<target> once, then fuzzing from the seeds of tests/fuzz/corpus/<target>
# in a scratch copy, so the committed seeds stay as they are. Fails when any target finds a
# crash, a leak, undefined behaviour or a hang; the failing input is kept in
# build-fuzz/findings/<target>/. Prints the executions per second and in all for each target.
#   scripts/fuzz.sh 600                  # ten minutes for each target
#   scripts/fuzz.sh 30 zip_fuzz codecs_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
build_dir=${KELVRA_FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(json_envelope_fuzz decipher_fuzz codecs_fuzz result_record_fuzz zip_fuzz base64_jpeg_fuzz
             login_ini_fuzz server_readers_fuzz)
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_FUZZ=ON \
    -DKELVRA_BUILD_TESTS=OFF -DKELVRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target kelvra_fuzz >/dev/null

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Scratch files on a memory file system where there is one: the file targets write a lot.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets write their temporary files here, never into the user's folders.
export TMPDIR=$scratch

status=0
printf '%-22s %10s %14s %s\n' target exec/s executions result
for t in "${targets[@]}"; do
    bin=$root/$build_dir/bin/$t
    findings=$root/$build_dir/findings/$t
    mkdir -p "$findings" "$scratch/$t"
    log=$scratch/$t.log
    result=ok
    regressions=$root/tests/fuzz/regressions/$t
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        "$bin" -runs=0 -timeout=10 -rss_limit_mb=2048 "$regressions"/* >"$scratch/$t.replay.log" 2>&1 || {
            result="regression input crashes again"
            cat "$scratch/$t.replay.log" >&2
        }
    fi
    cp -r "$root/tests/fuzz/corpus/$t/." "$scratch/$t/"
    (cd "$scratch" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$scratch/$t" >"$log" 2>&1) || {
        [ "$result" = ok ] && result="FAILED (input in $build_dir/findings/$t)"
        grep -E -A30 '^==[0-9]+==ERROR|runtime error|ERROR: libFuzzer' "$log" | head -60 >&2 || tail -40 "$log" >&2
    }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-22s %10s %14s %s\n' "$t" "${rate:-?}" "${runs:-?}" "$result"
    [ "$result" = ok ] || status=1
done
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for the given number of seconds (default 60), starting from its seed
# corpus in fuzz/corpus/. New inputs are kept in build/fuzz/corpus/; a crash leaves its input in
# build/fuzz/crashes/ and makes the script fail. Prints executions and coverage per target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/build-common.sh
build_preset fuzz
export_sanitizer_options 1
mkdir -p build/fuzz/crashes
status=0
printf '%-26s %12s %8s %8s  %s\n' target executions cov ft result
for seeds in fuzz/corpus/*/; do
    name="$(basename "$seeds")"
    binary="build/fuzz/fuzz/fuzz_$name"
    work="build/fuzz/corpus/$name"
    log="build/fuzz/$name.log"
    mkdir -p "$work"
    result=ok
    "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build/fuzz/crashes/$name-" "$work" "$seeds" >"$log" 2>&1 || result="FAILED (see $log)"
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)"
    cov="$(echo "$coverage" | awk '{print $2}')"
    ft="$(echo "$coverage" | awk '{print $4}')"
    printf '%-26s %12s %8s %8s  %s\n' "fuzz_$name" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$result"
    [ "$result" = ok ] || status=1
done
exit $status

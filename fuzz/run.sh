#!/usr/bin/env bash
# Runs every fuzz target for a while from its seed corpus; a finding stops the run with the target's report.
#
#     fuzz/run.sh [SECONDS] [TARGET...]     (default: 20 seconds each, every target)
#
# The printer's seeds are the driver's own streams: the launcher of the release build prints them first.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}
seconds=${1:-20}
shift || true
fuzz_build=build-fuzz
seeds=$fuzz_build/fuzz-seeds
corpus=$fuzz_build/fuzz-corpus
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(journal dib devmode printer script szdd profile aligner)

if [[ ! -d $seeds/printer ]]; then
    mkdir -p "$seeds/printer" "$fuzz_build/fuzz-print"
    printf 'Corvex COLOR 5290\r\nThe quick brown fox.\r\n' >"$fuzz_build/fuzz-print/page.txt"
    for mode in 0 1 5 9; do
        build/corvex --pc "$fuzz_build/fuzz-print/pc" print --no-pages --mode "$mode" \
            --out "$fuzz_build/fuzz-print/$mode" "$fuzz_build/fuzz-print/page.txt" >/dev/null
        cp "$fuzz_build/fuzz-print/$mode/job.prn" "$seeds/printer/text-mode-$mode.prn"
    done
    build/corvex --pc "$fuzz_build/fuzz-print/pc" print --no-pages --mode 0 --out "$fuzz_build/fuzz-print/test" >/dev/null
    cp "$fuzz_build/fuzz-print/test/job.prn" "$seeds/printer/test-page-mode-0.prn"
fi

for target in "${targets[@]}"; do
    mkdir -p "$corpus/$target" "$fuzz_build/fuzz-findings/$target"
    log=$fuzz_build/fuzz-findings/$target/last.log
    if ! "$fuzz_build/fuzz/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
        -artifact_prefix="$fuzz_build/fuzz-findings/$target/" -print_final_stats=1 \
        "$corpus/$target" "$seeds/$target" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz: $target found a fault; the input is in $fuzz_build/fuzz-findings/$target/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target ran $seconds s, ${runs:-?} inputs, nothing found"
done

#!/bin/sh
# Runs every benchmark and prints each figure beside its yardstick, measured in the same run, and its target.
#     bench/run-all.sh BUILD_DIR [REPETITIONS]
# A ratio is the figure's time for a unit of work over the yardstick's, so below 1 is faster than the yardstick. The
# repetitions of each benchmark are taken in random order, and a pair's ratio is worked out repetition by repetition:
# the best ratio, and the spread from best to worst.
set -eu
build=${1:?usage: bench/run-all.sh BUILD_DIR [REPETITIONS]}
repetitions=${2:-5}
bench=$build/bench
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# program  figure  yardstick  target (the highest ratio allowed, or - where none is set)
pairs='
packbits_bench mwCompress libtiffPackBits -
raster_bench SrcCopyBlit Memcpy -
raster_bench SolidFillBlit Memset -
raster_bench SolidFillScanLines Memset -
raster_bench StretchDibEnlarge PixmanNearestEnlarge -
tone_bench TranslateColors LittleCmsRgbToCmyk -
tone_bench Halftone/Diffusion LittleCmsRgbToCmyk -
tone_bench Halftone/DiffusionTwoBit LittleCmsRgbToCmyk -
tone_bench Halftone/DitherWithOneDiffusedInk LittleCmsRgbToCmyk -
tone_bench Halftone/Dither LittleCmsRgbToCmyk -
tone_bench Halftone/DitherTwoBit LittleCmsRgbToCmyk -
printer_bench Decode BuildStream -
printer_bench DecodeAndSave BuildStream -
despool_bench despoolPage/8 despoolPage/1 -
despool_bench despoolPage/32 despoolPage/1 -
despool_bench despoolPage/128 despoolPage/1 -
'

for program in packbits_bench raster_bench tone_bench printer_bench despool_bench; do
    echo "running $program ..."
    "$bench/$program" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.05 \
        --benchmark_enable_random_interleaving=true --benchmark_format=csv >"$results/$program.csv" 2>/dev/null
done

echo
printf '%-44s %-22s %-24s %s\n' "figure" "yardstick" "ratio (best .. worst)" "target"
echo "$pairs" | while read -r program figure yardstick target; do
    [ -n "$program" ] || continue
    awk -F, -v figure="\"$figure\"" -v yardstick="\"$yardstick\"" -v target="$target" -v program="$program" '
        # Each repetition of a benchmark is one row; its cost for a unit of work is the inverse of its rate where it
        # reports one, else its processor time.
        function cost(  rate) {
            rate = $7 != "" ? $7 : $6
            return rate != "" ? 1 / rate : $4
        }
        $1 == figure { f[++nf] = cost() }
        $1 == yardstick { y[++ny] = cost() }
        END {
            if (nf == 0 || nf != ny) {
                printf "%-44s %-22s %s\n", program ": " substr(figure, 2, length(figure) - 2), "", "not measured"
                exit
            }
            for (i = 1; i <= nf; ++i) {
                r = f[i] / y[i]
                if (i == 1 || r < best) best = r
                if (i == 1 || r > worst) worst = r
            }
            verdict = target == "-" ? "-" : (best <= target ? "<= " target "  met" : "<= " target "  MISSED")
            printf "%-44s %-22s %6.2f (%.2f .. %.2f)%5s %s\n", substr(figure, 2, length(figure) - 2),
                substr(yardstick, 2, length(yardstick) - 2), best, best, worst, "", verdict
        }' "$results/$program.csv"
done

echo
echo "running drive_and_decode_bench: the printer decoding and saving a page against the driver making it ..."
"$bench/drive_and_decode_bench"
echo "    target: ratio decode+save : drive <= 2"

echo
echo "running print_bench: whole print jobs against the yardstick Y ..."
"$bench/print_bench" --runs "$repetitions"

#!/usr/bin/env bash
# Instructions per sprite drawn, engine against the bare program, from bench_graphics_sprites'
# cost benchmarks under callgrind: each side's frames with N sprites less its frames with one,
# over N - 1. "all": llvmpipe rasterises on the main thread (LP_NUM_THREADS=0), so a sprite's whole
# work is counted, its pixels included; "main": with llvmpipe's own threads, the main thread's
# share (the engine and the driver's draw calls, without the pixels).
#     bench/sprite_instructions.sh [BUILD_DIR] [BENCHMARK/N ...]
# The default: BM_SpriteCost and BM_AnimatedSpriteCost at 1,000 and 10,000. Needs valgrind and
# xvfb-run; takes about ten minutes.
set -euo pipefail
build=${1:-build}
shift || true
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(BM_SpriteCost/1000 BM_SpriteCost/10000 BM_AnimatedSpriteCost/1000 BM_AnimatedSpriteCost/10000)
frames=3
bench=$(realpath "$build/bench/bench_graphics_sprites")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-30s %-5s %12s %12s %7s\n' case work engine bare ratio
for name in "${cases[@]}"; do
  for work in all main; do
    file="$out/$(echo "$name" | tr / _).$work.cg"
    threads=()
    [ $work = all ] && threads=(LP_NUM_THREADS=0)
    env "${threads[@]}" FERNWICK_BENCH_FRAMES=$frames SDL_AUDIODRIVER=dummy \
        xvfb-run -a -s '-screen 0 1280x720x24' \
        valgrind --tool=callgrind --callgrind-out-file="$file" \
        --toggle-collect='*engineSpritesFrame*' --toggle-collect='*engineOneFrame*' \
        --toggle-collect='*bareQuadsFrame*' --toggle-collect='*bareOneFrame*' \
        "$bench" --benchmark_filter="^$name/" >/dev/null 2>&1
    callgrind_annotate --inclusive=yes "$file" 2>/dev/null | awk -v n="${name##*/}" -v k=$frames -v name="$name" -v work=$work '
        # Each frame function once per iteration, k iterations; its inclusive count is its line
        # naming the bench binary.
        /bench_graphics_sprites\]$/ {
            gsub(",", "", $1)
            if ($0 ~ /::engineSpritesFrame\(/) es = $1
            if ($0 ~ /::engineOneFrame\(/) ee = $1
            if ($0 ~ /::bareQuadsFrame\(/) bs = $1
            if ($0 ~ /::bareOneFrame\(/) be = $1
        }
        END {
            engine = (es - ee) / k / (n - 1)
            bare = (bs - be) / k / (n - 1)
            printf "%-30s %-5s %12.0f %12.0f %7.3f\n", name, work, engine, bare, engine / bare
        }'
  done
done

#!/bin/bash
# Builds the fuzz targets with clang under AddressSanitizer and runs the .arc reader's fuzzer for
# SECONDS (default 60) on a seed corpus of real files packed from the repository's data texts.
#     fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
SECONDS_TO_RUN="${1:-60}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${2:-$ROOT/build-fuzz}"

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found; skipped"
    exit 0
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERNWICK_FUZZ=ON -DFERNWICK_SANITIZE=ON -DFERNWICK_TESTS=OFF -DFERNWICK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_arc_reader fernwick-arc

# The seeds: every data text of the game and of fuzz/seeds, packed into real .arc files.
CORPUS="$BUILD/fuzz/corpus_arc_reader"
mkdir -p "$CORPUS"
find "$ROOT/assets/data" "$ROOT/fuzz/seeds" -name '*.arc.txt' -print0 |
    while IFS= read -r -d '' text; do
        "$BUILD/tools/fernwick-arc" pack "$text" "$CORPUS/$(basename "${text%.txt}")"
    done

# Standard output is closed: every rejected input prints its "Corrupt Data!" line.
ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz/fuzz_arc_reader" -max_total_time="$SECONDS_TO_RUN" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 "$CORPUS"

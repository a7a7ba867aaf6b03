#!/bin/bash
# Builds every fuzz target with clang under AddressSanitizer and UBSan (leak checks on) and runs
# each for SECONDS (default 45) on its seed corpus (fuzz/targets.txt), several at a time.
#     fuzz/run.sh [SECONDS] [TARGET ...]
# BUILD_DIR (default build-fuzz) and FUZZ_JOBS (targets at once; default: all, at most the cores)
# come from the environment. New inputs land in BUILD_DIR/fuzz/corpus/TARGET, findings in
# BUILD_DIR/fuzz/findings/TARGET/, each run's log in BUILD_DIR/fuzz/logs/TARGET.log.
# Fails when a tool is missing, a corpus is empty, a target finds something or runs no input.
set -euo pipefail
SECONDS_TO_RUN="${1:-45}"
shift || true
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build-fuzz}"
MANIFEST="$ROOT/fuzz/targets.txt"

for tool in clang clang++ cmake; do
    if ! command -v "$tool" >/dev/null; then
        echo "fuzz: $tool not found (./build.sh fuzz installs it)" >&2
        exit 1
    fi
done
RUNTIME="$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
if [ ! -f "$RUNTIME" ]; then
    echo "fuzz: libFuzzer not found at $RUNTIME (./build.sh fuzz installs libclang-rt-14-dev)" >&2
    exit 1
fi

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERNWICK_FUZZ=ON -DFERNWICK_SANITIZE=ON -DFERNWICK_TESTS=OFF -DFERNWICK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_all fernwick-arc

mapfile -t LINES < <(grep -v '^\s*\(#\|$\)' "$MANIFEST")
declare -A SEEDS
ALL=()
for line in "${LINES[@]}"; do
    read -r name globs <<<"$line"
    ALL+=("$name")
    SEEDS[$name]="$globs"
done
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

shopt -s nullglob
# One seed file from a manifest entry: a data text as its marker text (the harnesses scramble it
# as they write the file), anything else copied.
add_seed() {  # target, seed folder, entry
    local name=$1 dir=$2 entry=$3 out keys
    local parts=()
    IFS='+' read -r -a pieces <<<"$entry"
    for piece in "${pieces[@]}"; do
        parts+=($ROOT/$piece)
    done
    [ ${#parts[@]} -eq 0 ] && return 0
    out="$dir/$(basename "${parts[0]%.txt}")"
    if [[ "${parts[0]}" == *.arc.txt ]]; then
        "$BUILD/tools/fernwick-arc" plain "${parts[@]}" "$out" >/dev/null
    else
        cp "${parts[0]}" "$out"
    fi
    if [ "$name" = level ]; then
        # Enter held first runs through a cutscene the level may open with.
        keys="ERRUULLDDZZXRURUZ"
        [ -f "${parts[0]%.arc.txt}.solution" ] && keys="E$(tr -d '\r\n' <"${parts[0]%.arc.txt}.solution")"
        { printf '%s\n' "$keys"; cat "$out"; } >"$out.keys" && mv "$out.keys" "$out"
    fi
}

prepare() {  # target: fills its seed folder
    local name=$1 seeds="$BUILD/fuzz/seeds/$1" entry
    rm -rf "$seeds"
    mkdir -p "$seeds" "$BUILD/fuzz/corpus/$name" "$BUILD/fuzz/findings/$name" "$BUILD/fuzz/logs"
    for entry in ${SEEDS[$name]}; do
        if [[ "$entry" == *+* ]]; then
            add_seed "$name" "$seeds" "$entry"
        else
            for file in $ROOT/$entry; do
                add_seed "$name" "$seeds" "${file#"$ROOT"/}"
            done
        fi
    done
    for kept in "$ROOT/fuzz/regressions/$name"/*; do
        cp "$kept" "$seeds/"
    done
    if [ -z "$(ls -A "$seeds")" ]; then
        echo "fuzz: the seed corpus of $name is empty (fuzz/targets.txt)" >&2
        return 1
    fi
}

run_one() {  # target
    local name=$1
    # Leaks are checked; the reader's own lines are captured by the harness.
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    SDL_AUDIODRIVER=dummy \
        "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=2048 \
        -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$BUILD/fuzz/findings/$name/" \
        "$BUILD/fuzz/corpus/$name" "$BUILD/fuzz/seeds/$name" >"$BUILD/fuzz/logs/$name.log" 2>&1
}

for name in "${TARGETS[@]}"; do
    [ -n "${SEEDS[$name]:-}" ] || { echo "fuzz: no target $name in fuzz/targets.txt" >&2; exit 1; }
    prepare "$name"
done

JOBS="${FUZZ_JOBS:-$(nproc)}"
declare -A PIDS
failed=0
report() {  # target, exit status
    local name=$1 status=$2 log="$BUILD/fuzz/logs/$1.log" runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "== fuzz_$name (exit $status)"
    grep '^stat::' "$log" || true
    if [ "$status" -ne 0 ] || [ -z "$runs" ] || [ "$runs" -eq 0 ]; then
        echo "fuzz_$name FAILED: see $log; findings in $BUILD/fuzz/findings/$name/"
        grep -E 'ERROR|SUMMARY|fuzz finding|Test unit written' "$log" | head -20 || true
        failed=1
    fi
}
running=0
for name in "${TARGETS[@]}"; do
    if [ "$running" -ge "$JOBS" ]; then
        wait -n -p done_pid && status=0 || status=$?
        for n in "${!PIDS[@]}"; do
            if [ "${PIDS[$n]}" = "$done_pid" ]; then
                report "$n" "$status"
                unset "PIDS[$n]"
            fi
        done
        running=$((running - 1))
    fi
    run_one "$name" &
    PIDS[$name]=$!
    running=$((running + 1))
done
for name in "${!PIDS[@]}"; do
    wait "${PIDS[$name]}" && status=0 || status=$?
    report "$name" "$status"
done
exit $failed

#!/usr/bin/env bash
# Set-up, build and run in one step on a fresh Debian 12 machine.
#   ./build.sh run            build the game and start it (in build/game)
#   ./build.sh test           build everything and run the tests
#   ./build.sh test-sanitize  the same tests built with AddressSanitizer and UBSan (build-asan/)
#   ./build.sh fuzz [SECONDS] [TARGET ...]   every fuzz target (or the named ones) for SECONDS
#                             each (default 45), built with clang in build-fuzz/ (fuzz/run.sh)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libglew-dev libglu1-mesa-dev libgl-dev libegl-dev
    libgl1-mesa-dri libegl-mesa0 xvfb xauth libsndfile1-dev fonts-dejavu-core pkgconf
    clang libclang-rt-14-dev)

install_missing() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else
        echo "Missing Debian packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

jobs() {
    nproc 2>/dev/null || echo 4
}

configure() {  # build folder, extra cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Tests that draw need a display: without one they run under a virtual X server.
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s '-screen 0 1280x720x24' "$@"
    else
        "$@"
    fi
}

run_tests() {  # build folder, per-test time limit in seconds
    local dir=$1 limit=${2:-300}
    export SDL_AUDIODRIVER=dummy
    with_display ctest --test-dir "$dir" --output-on-failure -j "$(jobs)" --timeout "$limit"
}

mode=${1:-run}
install_missing
case "$mode" in
run)
    configure build
    cmake --build build -j "$(jobs)" --target fernwick
    cd build/game
    exec ../fernwick
    ;;
test)
    configure build
    cmake --build build -j "$(jobs)"
    run_tests build
    ;;
test-sanitize)
    configure build-asan -DFERNWICK_SANITIZE=ON -DFERNWICK_BENCH=OFF
    cmake --build build-asan -j "$(jobs)"
    # The runtime's hook on __tls_get_addr guesses a dynamic TLS block's bounds from a header that
    # glibc 2.36 no longer writes: a block that lands 16 bytes into a page (Mesa's, after a GL
    # context) gets garbage bounds, and the leak checker's scan of them crashes at exit. Without
    # the hook those blocks are still scanned, as allocations the dynamic linker made.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:intercept_tls_get_addr=0}
    # Mesa's drivers keep a few allocations until unload, which the leak checker would blame on us.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # The tests already run one per core: Mesa draws on each test's own thread, with the same
    # pixels, instead of starting its rasterizer threads in every one.
    export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
    # The finale's whole-space searches run about five times slower under the sanitizers.
    run_tests build-asan 900
    ;;
fuzz)
    shift
    exec fuzz/run.sh "$@"
    ;;
*)
    echo "usage: $0 run | test | test-sanitize | fuzz [SECONDS] [TARGET ...]" >&2
    exit 2
    ;;
esac

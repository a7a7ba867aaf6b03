// From starting a program to its first shown frame: the game (build/fernwick in its game
// folder, with a data home of its own) against a bare SDL2 + GL program (this executable with
// --bare-first-frame: the same 1280 x 720 window and GL 3.0 context, 50 blended textured quads
// into a framebuffer, one full-screen pass, the swap). Each run is a new process with
// fernwick_first_swap preloaded, which ends it at its first swap; the time is from before the
// fork to that swap. Run under a display, the two interleaved:
//     SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' build/bench/bench_start_up
// (FERNWICK_START_GAME=path starts another build's game binary in its place).
#include "BareQuads.h"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string gSelf;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The bare program: raw SDL2 and GL, nothing of the engine but the quads' GL objects.
int bareFirstFrame() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                                          SDL_WINDOW_OPENGL);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return 1;
    SDL_GL_SetSwapInterval(0);
    bench::BareQuads bare;
    if (!bare.make())
        return 1;
    bare.begin();
    for (int i = 0; i < 50; ++i)
        bare.quad(-0.95f + 0.1f * static_cast<float>(i % 20), 0.9f - 0.18f * static_cast<float>((i / 20) % 10), 0.05f,
                  0.089f);
    bare.present();
    SDL_GL_SwapWindow(window);  // the preloaded swap ends the process here
    return 0;
}

// Milliseconds from before the fork to the first swap; negative when the program did not swap.
double startToFirstSwap(const std::string& program, const std::string& folder, bool bare) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("fernwick-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const std::string stamp = (home / "first-swap").string();
    std::filesystem::remove(stamp);
    const std::string shim = (std::filesystem::path(gSelf).parent_path() / "libfernwick_first_swap.so").string();
    const long long start = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(2);
        setenv("LD_PRELOAD", shim.c_str(), 1);
        setenv("FERNWICK_FIRST_SWAP_FILE", stamp.c_str(), 1);
        setenv("APPDATA", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout))
            _exit(2);
        if (bare)
            execl(program.c_str(), program.c_str(), "--bare-first-frame", static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(stamp);
    long long swapped = 0;
    if (!(in >> swapped))
        return -1.0;
    return static_cast<double>(swapped - start) / 1e6;
}

void BM_StartUp(benchmark::State& state, bool bare) {
    const std::string build = FERNWICK_BUILD_DIR;
    // FERNWICK_START_GAME: another build's game in the same folder (the build before, interleaved).
    const char* other = std::getenv("FERNWICK_START_GAME");
    const std::string program = bare ? gSelf : other ? std::string(other) : build + "/fernwick";
    const std::string folder = bare ? build : build + "/game";
    for (auto _ : state) {
        const double ms = startToFirstSwap(program, folder, bare);
        if (ms < 0) {
            state.SkipWithError("the program did not show a frame");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bare-first-frame") == 0)
            return bareFirstFrame();
    benchmark::Initialize(&argc, argv);
    // Interleaved: one start of each in turn, so the machine's load falls on both alike.
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("BM_StartUp/bare", BM_StartUp, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_StartUp/game", BM_StartUp, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

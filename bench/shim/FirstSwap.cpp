// Preloaded into a program measured from its start to its first shown frame: at its first
// SDL_GL_SwapWindow it writes the monotonic clock's reading (nanoseconds) to the file named by
// FERNWICK_FIRST_SWAP_FILE and ends the process at once. With FERNWICK_SWAP_COUNT=N it goes on
// to the N-th swap instead, writing one reading a line for each, so the frames that follow the
// first can be timed too (the longest gap between two swaps is the longest frame).
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const char* const path = std::getenv("FERNWICK_FIRST_SWAP_FILE");
    static const long count = std::getenv("FERNWICK_SWAP_COUNT") ? std::atol(std::getenv("FERNWICK_SWAP_COUNT")) : 1;
    static FILE* out = path ? std::fopen(path, "w") : nullptr;
    static long swaps = 0;
    if (real)
        real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (out)
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (++swaps < count)
        return;
    if (out)
        std::fclose(out);
    _exit(0);
}

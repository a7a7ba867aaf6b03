// The entry point: makes the window, starts the engine, alternates the message pump with the
// engine's update until the window closes, then shuts down and ends the process at once, so
// global objects are never destroyed.
#include "core/Engine.h"
#include "core/Heap.h"
#include "core/Window.h"

#include <cstdio>
#include "platform/Process.h"
#include "platform/StandardOutput.h"

namespace {
Engine sEngine;
}

int main() {
    platform::lineBufferStandardOutput();
    Window window;
    const std::string title = "Fernwick";
    const bool started = sEngine.initialise(window, title);
    while (window.mRunning) {
        window.pumpMessages();
        sEngine.update();
    }
    sEngine.shutdown();
    window.release();
    destroyPrivateHeap();
    std::fflush(nullptr);
    std::fclose(stdin);
    std::fclose(stdout);
    std::fclose(stderr);
    // A window or context that could not be made is a failure, not a clean exit.
    platform::exitProcessNow(started ? 0 : 1);
}

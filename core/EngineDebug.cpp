// The frame's side of the debug tools: the overlay's frame time, the timed sections and the
// console's update, handed to the game's hooks while the tools exist (debug=true).
#include "core/Engine.h"
#include "core/GameHooks.h"

void Engine::handFrameTimeToOverlay() {
    if (mDebugFps)
        gameHooks().handFrameTimeToOverlay(*this);
}

void Engine::startTimedSection() {
    if (mDebugFps)
        gameHooks().startTimedSection(*this);
}

void Engine::endTimedSection(const char* name) {
    if (mDebugFps)
        gameHooks().endTimedSection(*this, name);
}

void Engine::updateDebugTools() {
    if (mDebugConsole || mDebugFps)
        gameHooks().updateDebugTools(*this);
}

bool Engine::debugConsoleClaimsKey(int code) const {
    return mDebugConsole && gameHooks().debugConsoleClaimsKey(*this, code);
}

// The engine's graphics and sound steps: built-in resources, the cursor and the gamepad
// notice, the interface sounds, post-processing. They wait for the graphics and audio
// layers; until then start-up says so once and the frame draws the scene alone.
#include "core/Engine.h"

#include <cstdio>

void Engine::loadDefaultResources() {
    std::printf("Graphics resources: not in this build\n");
}

void Engine::loadInterfaceSounds() {}

void Engine::createBrushSprite() {}

void Engine::createGamepadNoticeAndCursor() {}

float Engine::readPostTimeFactor() {
    return 0.0f;
}

void Engine::resetRenderStateCache() {}

void Engine::drawCursorAndNotice(float) {}

void Engine::playCursorClick() {}

void Engine::setCursorAlpha(float) {}

void Engine::releaseGraphics() {}

void Engine::initPostProcessing() {}

void Engine::renderPostProcessing() {}

void Engine::onCursorAnimationDone(Event) {}

void Engine::onGamepadConnection(bool) {}

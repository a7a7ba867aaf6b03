/*
 * Measures named sections of a frame and shows each one's share of the frame time. endTiming
 * collects seconds in mTimings against mSectionStart, which must be set before the section runs. A
 * visible draw then builds the text from the timings, mFrameRate and mFrameTime, sizes the
 * background around it and clears the figures for the next frame. Ctrl+P flips mVisible, and while
 * it is false draw leaves everything as it is.
 */
#include "debug/DebugFPS.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "debug/DebugDrawing.h"
#include "graphics/FontTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Text.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "scene/Scene.h"

#include <algorithm>
#include <iostream>

namespace {
const Vector2 kBackgroundPosition(-567.0f, 292.0f);
const Vector2 kBackgroundHalfSize(70.0f, 60.0f);
} // namespace

DebugFPS::~DebugFPS() {
    gInput.unsubscribe(EventKey, this);
    delete mBackground;
    delete mText;
}

bool DebugFPS::initialize() {
    if (mInitialised)
        return true;
    mBackground = debugdraw::makeBackground(kBackgroundHalfSize);
    mBackground->position = kBackgroundPosition;
    mText = debugdraw::makeText(12);
    mTextPosition = Vector2(-540.0f, 285.0f);
    mText->getSprite()->position = mTextPosition;
    subscribeKeys();
    mInitialised = true;
    return true;
}

void DebugFPS::subscribeKeys() {
    gInput.subscribe(EventKey, this, &DebugFPS::onKeyPressed);
}

void DebugFPS::onKeyPressed(Event event) {
    if (event.kind == EventKey && event.key.code == 'P' && event.key.status == KeyPressed &&
        gInput.isHeld(vk::Control))
        mVisible = !mVisible;
}

// Works in whole ticks per millisecond: at a frequency of 10,000,000 that is 10,000, so 25,000
// ticks make 2.5 ms, stored as 0.0025. A frequency below 1000 rounds to 0 ticks and stores 0
// seconds instead of dividing by zero. The engine's mReadCounter, when set, replaces the platform
// counter, so the start must come from the same source.
void DebugFPS::endTiming(const std::string& name, std::int64_t counterFrequency) {
    mSectionEnd = gEngine && gEngine->mReadCounter ? gEngine->mReadCounter() : platform::performanceCounter();
    const std::int64_t perMillisecond = counterFrequency / 1000;
    const double seconds = perMillisecond > 0 ? static_cast<double>(mSectionEnd - mSectionStart) /
                                                    static_cast<double>(perMillisecond) / 1000.0
                                              : 0.0;
    mTimings.emplace(name, seconds);
}

std::string DebugFPS::text() const {
    return mText && mText->getFontTexture() ? mText->getFontTexture()->text : std::string();
}

// A section of 0.004 s in a frame of 0.016 s shows as 25.00%. The shares are added onto
// mTotalUsage, so it has to be 0 on entry; draw resets it afterwards.
std::string DebugFPS::buildText() {
    std::string out = "Frame Rate    " + debugdraw::fixed2(mFrameRate) + "fps\n";
    for (const auto& [name, seconds] : mTimings) {
        // A frame time of 0 (no frame measured yet) would make every share infinite.
        const double percentage = mFrameTime > 0.0 ? seconds / mFrameTime * 100.0 : 0.0;
        mTotalUsage += percentage;
        out += name + " " + debugdraw::fixed2(percentage) + "%\n";
    }
    out += "--Total usage:   " + debugdraw::fixed2(mTotalUsage) + "%\n";
    if (gEngine && gEngine->mCurrentScene)
        out += "Entity Count:   " + std::to_string(gEngine->mCurrentScene->mEntities.size()) + "       \n";
    return out;
}

void DebugFPS::drawOverlay(int textWidth, int textHeight) {
    // The text reads from the background's top-left corner, and the background grows to hold
    // it: centred on its spot, the text ran past the background and the screen's left edge.
    constexpr float kMargin = 6.0f;
    // This corner stays at (-637, 352) while the box grows right and down from it. A 200 x 60 text
    // gives half extents of (106, 60), the height keeping its minimum, and a centre at (-531,
    // 292).
    const Vector2 corner(kBackgroundPosition.x - kBackgroundHalfSize.x, kBackgroundPosition.y + kBackgroundHalfSize.y);
    const Vector2 half(std::max(kBackgroundHalfSize.x, static_cast<float>(textWidth) / 2.0f + kMargin),
                       std::max(kBackgroundHalfSize.y, static_cast<float>(textHeight) / 2.0f + kMargin));
    if (mBackground) {
        mBackground->scale = half;
        mBackground->position = Vector2(corner.x + half.x, corner.y - half.y);
        debugdraw::drawBackground(mBackground);
    }
    debugdraw::drawTextFrom(*mText, Vector2(corner.x + kMargin, corner.y - kMargin));
}

void DebugFPS::draw() {
    if (!mVisible)
        return;
    if (mText && mText->getFontTexture()) {
        FontTexture& font = *mText->getFontTexture();
        int lineWidth = 0;
        std::string error;
        if (!font.measureLine(lineWidth, error)) {
            // Once per failure, not every frame: the console would show nothing else.
            if (!mMeasureFailed)
                std::cout << "TTF_OpenFont: " << error << "\n";
            mMeasureFailed = true;
        } else {
            mMeasureFailed = false;
        }
        // The added 1 keeps the divisor above zero when nothing was timed. A measured width of 900
        // with five timings wraps at 900 / 6 + 10 = 160.
        font.wrapLength = lineWidth / static_cast<int>(mTimings.size() + 1) + 10;
        font.setText(buildText());
        if (debugdraw::canDraw() && font.renderText())
            drawOverlay(font.width, font.height);
    }
    // endTiming does not overwrite a name that is already stored, so without this clearing the
    // next frame would show the old times again.
    mFrameRate = 0.0;
    mFrameTime = 0.0;
    mTotalUsage = 0.0;
    mTimings.clear();
}

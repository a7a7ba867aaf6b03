/*
 * Keeps a value between 0 and 1 that keys and the pointer change by separate routes. onInput
 * handles held keys and the press that starts a drag; update then follows the drag by polling the
 * pointer. Both compare with the old value and announce a change only when there is one. Releases
 * are also found by polling in update, from the drag flag and one flag per key, so update has to
 * keep running for listeners to hear that a change has ended.
 */
#include "scene/GameUISlider.h"

#include "core/Input.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"
#include "scene/Scene.h"

#include <algorithm>

GameUISlider::GameUISlider(float width, float height, float x, float y, float value)
    : GameUIObject(width, height, x, y), mValue(value) {
    mSprite = new Sprite(getTexture("assets/sprites/ui_slider_base.png", true), SquareMesh, basicShader);
    mSprite->scale = size;
    std::shared_ptr<Texture> knob = getTexture("assets/sprites/ui_slider_knob.png", true);
    mKnob = new Sprite(knob, SquareMesh, basicShader);
    // The knob keeps its picture's aspect; a picture that did not load gives a square knob.
    const float aspect = knob && knob->height > 0 ? static_cast<float>(knob->width) / static_cast<float>(knob->height)
                                                  : 1.0f;
    // A knob picture of 30 by 60 has aspect 0.5, so a bar half-height of 20 gives a knob
    // half-width of 10.
    mKnob->scale = Vector2(size.y * aspect, size.y);
    // Comes last because it writes to both sprites; half alpha is the unfocused look.
    setAlpha(0.5f);
}

GameUISlider::~GameUISlider() {
    gInput.unsubscribe(EventKey, this);
    delete mKnob;
}

void GameUISlider::setAlpha(float alpha) {
    mSprite->color.w = alpha;
    mKnob->color.w = alpha;
}

// With zoom 2 and the camera at x 100, a screen x of 50 becomes 50 / 2 + 100 = 125.
Vector2 GameUISlider::pointer() const {
    const Vector2 screen = gInput.getMouseWorldPosition();
    if (!mScene)
        return screen;
    return Vector2(screen.x / mScene->cameraZoom + mScene->cameraPos.x, screen.y / mScene->cameraZoom + mScene->cameraPos.y);
}

bool GameUISlider::holdsPoint(Vector2 point) const {
    return position.x - size.x <= point.x && point.x <= position.x + size.x && position.y - size.y <= point.y &&
           point.y <= position.y + size.y;
}

// For a bar centred at 400 with half-width 100, x 350 gives 50 / 200 = 0.25 and x 600 is clamped
// to 1. The half-width must not be 0.
float GameUISlider::valueAt(float x) const {
    return std::clamp((x - (position.x - size.x)) / (2.0f * size.x), 0.0f, 1.0f);
}

void GameUISlider::announceChanged() {
    Event event(EventSliderChanged);
    event.sliderChanged.value = mValue;
    announce(event);
}

void GameUISlider::announceReleased() {
    Event event(EventSliderReleased);
    event.sliderReleased.released = 1;
    event.sliderReleased.value = mValue;
    announce(event);
}

void GameUISlider::start() {
    gInput.subscribe(EventKey, this, &GameUISlider::onInput);
}

void GameUISlider::stop() {
    gInput.unsubscribe(EventKey, this);
}

void GameUISlider::onInput(Event event) {
    if (!mActive || event.key.status != KeyHeld)
        return;
    const float old = mValue;
    const int code = event.key.code;
    bool byKey = false;
    // Keys count only with focus and when the last input was not touch; the pointer branch below
    // needs no focus.
    if (!gInput.mLastInputFromTouch && mFocused) {
        if (code == 'D' || code == vk::Right) {
            mValue += mStep;
            (code == 'D' ? mHeldD : mHeldRight) = true;
            byKey = true;
        } else if (code == 'A' || code == vk::Left) {
            mValue -= mStep;
            (code == 'A' ? mHeldA : mHeldLeft) = true;
            byKey = true;
        }
        if (byKey)
            setAlpha(1.0f);
    }
    if (!byKey && code == vk::LeftButton) {
        const Vector2 q = pointer();
        if (holdsPoint(q)) {
            mValue = (q.x - (position.x - size.x)) / (2.0f * size.x);
            setAlpha(1.0f);
            mDragging = true;
        }
    }
    // Clamped before the comparison, so a key held at either end announces no further changes.
    mValue = std::clamp(mValue, 0.0f, 1.0f);
    if (mValue != old)
        announceChanged();
}

void GameUISlider::update() {
    const float barHalfWidth = mSprite->scale.x;
    // Placed before the drag is read, so a value changed further down moves the knob at the next
    // update.
    mKnob->position = Vector2(position.x - barHalfWidth + 2.0f * barHalfWidth * mValue, position.y);
    if (mDragging) {
        if (gInput.isHeld(vk::LeftButton)) {
            // The same pointer as the press: the drag used to read the bare virtual-screen
            // pointer here, so with a moved or zoomed camera the value jumped on the first
            // frame of the drag.
            const Vector2 p = pointer();
            // A mouse drag may leave the bar and still set the value; a touch has to stay on it.
            // Leaving does not end the drag.
            if (mActive && (!gInput.mLastInputFromTouch || holdsPoint(p))) {
                const float old = mValue;
                mValue = valueAt(p.x);
                if (mValue != old)
                    announceChanged();
            }
        } else {
            announceReleased();
            mDragging = false;
        }
    }
    // Holds a reference, so clearing held in the loop clears the slider's own flag.
    struct HeldKey {
        bool& held;
        int code;
    };
    for (HeldKey key : {HeldKey{mHeldA, 'A'}, HeldKey{mHeldD, 'D'}, HeldKey{mHeldLeft, vk::Left},
                        HeldKey{mHeldRight, vk::Right}}) {
        // Only keys that onInput acted on are flagged, so other keys report no release here.
        if (key.held && gInput.mKeyStates[key.code] != KeyHeld) {
            announceReleased();
            key.held = false;
        }
    }
}

void GameUISlider::draw() {
    GameUIObject::draw();
    mKnob->draw();
}

bool GameUISlider::isMouseOver() {
    return holdsPoint(pointer());
}

// Does not take focus while the left button is down; highlight has no such check.
void GameUISlider::select() {
    if (gInput.isHeld(vk::LeftButton))
        return;
    mFocused = true;
    setAlpha(1.0f);
}

// Leaves the key flags and a running drag alone, so update still reports their release.
void GameUISlider::deselect() {
    mFocused = false;
    setAlpha(0.5f);
}

void GameUISlider::highlight() {
    mFocused = true;
    setAlpha(1.0f);
}

void GameUISlider::unhighlight() {
    deselect();
}

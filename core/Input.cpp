/*
 * Turns keyboard, mouse, touch and gamepad input into one table of key states and one pointer, and
 * announces the changes as events. Messages act on the table as they arrive; swipes and the
 * gamepad are read once per frame by pollGamepadAndSwipe and end in the same pressKey and
 * releaseKey. Later in the frame updateKeyStates ages the table, and updateTouchRelease lets go of
 * the arrows after a swipe. In the table bit 0 means down, while bits 1 and 2 mark a change that
 * the next updateKeyStates clears.
 */
#include "core/Input.h"

#include "core/Engine.h"
#include "core/Window.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Input gInput;

namespace {
// Compared with the raw stick value, which must be beyond it: exactly 10000 still counts as
// centred.
constexpr int kStickDeadZone = 10000;
// In screen pixels, after the touch points' hundredths are scaled down.
constexpr float kSwipeDistance = 15.0f;
} // namespace

void Input::announceKey(int code, std::uint8_t status) {
    announce(Event::makeKey(static_cast<std::uint8_t>(code), status));
}

// The state is written before the event goes out, so a handler that asks isDown already gets the
// new answer. There is no guard against repeats here; callers that want one test isDown first.
void Input::pressKey(int code) {
    mKeyStates[code & 0xFF] = KeyPressed;
    announceKey(code, KeyPressed);
}

void Input::releaseKey(int code) {
    mKeyStates[code & 0xFF] = KeyReleased;
    announceKey(code, KeyReleased);
}

float Input::touchXComp() const {
    return gEngine ? gEngine->mTouchXComp : 32.0f;
}

float Input::touchYComp() const {
    return gEngine ? gEngine->mTouchYComp : 32.0f;
}

void Input::onKeyDown(int code) {
    mLastInputFromTouch = false;
    // Down again after a release that waits for the frame: it stays down, pressed anew.
    if (mReleaseAfterRead[code & 0xFF]) {
        // The state is still KeyPressed, so dropping the waiting release is enough. Down, up, down
        // between two updates announces pressed, released, pressed, and the next update then
        // announces held.
        mReleaseAfterRead[code & 0xFF] = false;
        announceKey(code, KeyPressed);
        return;
    }
    // Auto-repeat of a key already down gives nothing.
    if (!isDown(code))
        pressKey(code);
}

void Input::onKeyUp(int code) {
    mLastInputFromTouch = false;
    if (!isDown(code))
        return;
    // A tap shorter than a frame (down and up between two updates) used to be up again before
    // any frame saw it held, so the held-key readers (the player's moves) lost it. The release is
    // announced now, but the key stays pressed until the frame has read it and announced it held.
    if (mKeyStates[code & 0xFF] == KeyPressed) {
        // The next updateKeyStates turns the key to held, announces that, and only then marks it
        // released, without a second release event.
        mReleaseAfterRead[code & 0xFF] = true;
        announceKey(code, KeyReleased);
        return;
    }
    // A frame has already seen this key down, so the release need not wait.
    releaseKey(code);
}

void Input::onChar(int character) {
    mLastInputFromTouch = false;
    Event event(EventChar);
    event.character.character = static_cast<std::uint8_t>(character & 0xFF);
    announce(event);
}

void Input::handleMouseMessage(const platform::Message& message) {
    // Mouse messages that the system makes out of touch carry a signature in their extra info.
    // Only those get the touch offset, and only those leave mLastInputFromTouch as it was.
    bool touchMade = (message.extraInfo & platform::kTouchMouseMask) == platform::kTouchMouseSignature;
    if (!touchMade)
        mLastInputFromTouch = false;
    switch (message.type) {
    case platform::MessageType::MouseMove:
        if (mGamepadConnected && !touchMade) {
            // While a gamepad is connected, moving the real mouse keeps the pointer in the client
            // area's top left corner.
            mPointer = Vector2(0.0f, 0.0f);
        } else if (!touchMade) {
            // The 16-bit cast keeps positions left of or above the client area negative: 65535
            // becomes -1.
            mPointer = Vector2(static_cast<float>(static_cast<std::int16_t>(message.x)),
                               static_cast<float>(static_cast<std::int16_t>(message.y)));
        } else {
            mLastInputFromTouch = true;
            mPointer = Vector2(static_cast<float>(message.x) - touchXComp(),
                               static_cast<float>(message.y) - touchYComp());
        }
        break;
    case platform::MessageType::ButtonDown:
        // Buttons have no auto-repeat guard: a press while down is announced again.
        pressKey(message.key);
        break;
    case platform::MessageType::ButtonUp:
        if (isDown(message.key))
            releaseKey(message.key);
        break;
    case platform::MessageType::DoubleClick: {
        // The second press of a double click is not announced as a press, and the button ends up
        // not down, so the ButtonUp that follows announces nothing.
        std::uint8_t& state = mKeyStates[message.key & 0xFF];
        state = (state & 1) ? KeyReleased : KeyUp;
        Event event(EventDoubleClick);
        event.doubleClick.button = static_cast<std::uint8_t>(message.key);
        announce(event);
        break;
    }
    case platform::MessageType::MouseWheel: {
        Event event(EventMouseWheel);
        event.wheel.delta = message.wheelDelta;
        announce(event);
        break;
    }
    default:
        break;
    }
}

void Input::handleTouch(const platform::Message& message) {
    const platform::TouchPoint& point = message.touch;
    // Id 0 stands for no contact; pollGamepadAndSwipe writes it to end a swipe.
    if (point.id == 0)
        return;
    mTouchSeen = true;
    mLastInputFromTouch = true;
    if (point.flags & platform::TouchUp) {
        // Touch points are in hundredths of a screen pixel, the pointer in client pixels: taken
        // as they were, the pointer jumped by the window's place on the screen for a frame.
        int originX = 0, originY = 0;
        platform::getClientOrigin(originX, originY);
        // With a point at 50000, a window origin of 100 and an offset of 32, the pointer gets 500
        // - 100 - 32 = 368.
        mPointer = Vector2(static_cast<float>(point.x) / 100.0f - static_cast<float>(originX) - touchXComp(),
                           static_cast<float>(point.y) / 100.0f - static_cast<float>(originY) - touchYComp());
    }
    if (point.id != mTouchStart.id)
        mLatestTouch = mTouchStart = point;  // a new contact starts a swipe
    else
        mLatestTouch = point;
}

// The swipe is handled first and the gamepad second, on the same arrow keys, so a connected
// gamepad has the last word within a poll.
void Input::pollGamepadAndSwipe() {
    if (mLatestTouch.id != 0 && mLatestTouch.id == mTouchStart.id) {
        // Both distances are taken before any branch moves mTouchStart, so a diagonal swipe can
        // press one arrow on each axis. Moving from 40000 to 41600 gives 16 pixels, enough for
        // Right.
        float dx = static_cast<float>(mLatestTouch.x - mTouchStart.x) * 0.01f;
        float dy = static_cast<float>(mLatestTouch.y - mTouchStart.y) * 0.01f;
        if (!mTouchSeen) {
            // No touch message since the last poll: this evaluation is the contact's last.
            mLatestTouch.id = 0;
            mTouchStart.id = 0;
        }
        mLastInputFromTouch = true;
        if (dx <= -kSwipeDistance) {
            // The swipe starts again from here, so the next poll needs another 15 pixels to keep
            // the arrow down; with less, it is released.
            mTouchStart = mLatestTouch;
            if (isDown(vk::Right)) releaseKey(vk::Right);
            if (!isDown(vk::Left)) pressKey(vk::Left);
        } else if (dx >= kSwipeDistance) {
            mTouchStart = mLatestTouch;
            if (!isDown(vk::Right)) pressKey(vk::Right);
            if (isDown(vk::Left)) releaseKey(vk::Left);
        } else {
            if (isDown(vk::Right)) releaseKey(vk::Right);
            if (isDown(vk::Left)) releaseKey(vk::Left);
        }
        // Set even when no arrow went down: updateTouchRelease then also puts the pointer back to
        // the corner.
        mTouchReleasePending = true;
        if (dy <= -kSwipeDistance) {
            mTouchStart = mLatestTouch;
            if (!isDown(vk::Up)) pressKey(vk::Up);
            if (isDown(vk::Down)) releaseKey(vk::Down);
        } else if (dy >= kSwipeDistance) {
            mTouchStart = mLatestTouch;
            if (isDown(vk::Up)) releaseKey(vk::Up);
            if (!isDown(vk::Down)) pressKey(vk::Down);
        } else {
            if (isDown(vk::Up)) releaseKey(vk::Up);
            if (isDown(vk::Down)) releaseKey(vk::Down);
        }
    }

    // The old value is kept so that the engine hears of a connection or a loss once, not on every
    // poll.
    mGamepadWasConnected = mGamepadConnected;
    mGamepadConnected = mReadGamepad(0, mGamepadState);
    if (mGamepadConnected != mGamepadWasConnected && gEngine)
        gEngine->onGamepadConnection(mGamepadConnected);

    if (mGamepadConnected) {
        if (gEngine)
            gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
        struct ButtonKey {
            std::uint16_t bit;
            int key;
        };
        static const ButtonKey kButtonKeys[] = {
            {platform::GamepadStart, vk::Escape},
            {platform::GamepadA, vk::Space},
            {platform::GamepadB, 'Z'},
            {platform::GamepadY, 'R'},
            {platform::GamepadX, 'T'},
        };
        for (const ButtonKey& entry : kButtonKeys) {
            bool pressed = (mGamepadState.buttons & entry.bit) != 0;
            // Only a difference between button and key is acted on, so a button kept down gives
            // one press. The five keys follow the buttons in both directions.
            if (pressed != isDown(entry.key)) {
                // The gamepad sets this flag too, as it is what keeps the cursor sprite from being
                // drawn.
                mLastInputFromTouch = true;
                if (pressed)
                    pressKey(entry.key);
                else
                    releaseKey(entry.key);
            }
        }
        const float x = mGamepadState.thumbLX;
        const float y = mGamepadState.thumbLY;
        const std::uint16_t buttons = mGamepadState.buttons;
        // Left is tested before right, so it wins when the stick and the direction pad disagree.
        if (x < -kStickDeadZone || (buttons & platform::GamepadDpadLeft)) {
            if (isDown(vk::Right)) releaseKey(vk::Right);
            if (!isDown(vk::Left)) pressKey(vk::Left);
        } else if (x > kStickDeadZone || (buttons & platform::GamepadDpadRight)) {
            if (!isDown(vk::Right)) pressKey(vk::Right);
            // Stick values of -20000, 0, 0 over three polls release Left at the third. The
            // direction pad does not enter mPreviousStickX, so with a centred stick its arrow goes
            // at the first poll after it is let go.
            if (isDown(vk::Left)) releaseKey(vk::Left);
        } else if (std::fabs(mPreviousStickX) <= kStickDeadZone) {
            // A stick back at the centre lets go of its key one poll later.
            if (isDown(vk::Right)) releaseKey(vk::Right);
            if (isDown(vk::Left)) releaseKey(vk::Left);
        }
        // The stick's y grows upward, unlike the pointer's, so negative means Down.
        if (y < -kStickDeadZone || (buttons & platform::GamepadDpadDown)) {
            if (!isDown(vk::Down)) pressKey(vk::Down);
            if (isDown(vk::Up)) releaseKey(vk::Up);
        } else if (y > kStickDeadZone || (buttons & platform::GamepadDpadUp)) {
            if (isDown(vk::Down)) releaseKey(vk::Down);
            if (!isDown(vk::Up)) pressKey(vk::Up);
        } else if (std::fabs(mPreviousStickY) <= kStickDeadZone) {
            if (isDown(vk::Down)) releaseKey(vk::Down);
            if (isDown(vk::Up)) releaseKey(vk::Up);
        }
        mPreviousStickX = x;
        mPreviousStickY = y;
    }
    // Cleared last, so only touch messages that arrive before the next poll keep the contact
    // alive.
    mTouchSeen = false;
}

void Input::updateKeyStates() {
    for (int code = 0; code < 256; ++code) {
        std::uint8_t& state = mKeyStates[code];
        // Dropping the change bits leaves bit 0 alone: a pressed key becomes held, a released one
        // up.
        if (state & 0x6)
            state &= 1;
        if (state & 1)
            announceKey(code, KeyHeld);
        // Must come after the held announcement, or the tap would be lost again. The released
        // state then stands until the next update.
        if (mReleaseAfterRead[code]) {
            mReleaseAfterRead[code] = false;
            state = KeyReleased;
        }
    }
}

void Input::updateTouchRelease() {
    // Copied before the pointer is reset below, so the place where the swipe left it remains
    // readable as the previous position.
    mPreviousPointer = mPointer;
    if (!mTouchReleasePending)
        return;
    mTouchReleasePending = false;
    mLastInputFromTouch = true;
    for (int code : {vk::Right, vk::Left, vk::Down, vk::Up})
        if (isDown(code))
            releaseKey(code);
    mPointer = Vector2(0.0f, 0.0f);
}

// The table is written directly, so the recorded status is kept as it is, held included. A release
// still waiting for that key is dropped, or updateKeyStates would change the state behind the
// recording.
void Input::injectEvent(Event event) {
    if (event.kind == EventKey) {
        mKeyStates[event.key.code] = event.key.status;
        mReleaseAfterRead[event.key.code] = false;
    } else if (event.kind == EventDoubleClick) {
        std::uint8_t& state = mKeyStates[event.doubleClick.button];
        state = (state & 1) ? KeyReleased : KeyUp;
    }
    announce(event);
}

Input::ScreenGeometry Input::screenGeometry() const {
    ScreenGeometry geometry;
    if (gEngine && gEngine->mWindow) {
        const Window& window = *gEngine->mWindow;
        geometry.width = static_cast<float>(window.mClientWidth);
        geometry.height = static_cast<float>(window.mClientHeight);
        geometry.viewportWidth = static_cast<float>(window.mViewportWidth);
        geometry.viewportHeight = static_cast<float>(window.mViewportHeight);
    }
    return geometry;
}

Vector2 Input::getMouseWorldPosition() const {
    const ScreenGeometry g = screenGeometry();
    // The fallback is the virtual screen's top left corner; the test also keeps the divisions
    // below from dividing by zero.
    if (!g.usable())
        return Vector2(-640.0f, 360.0f);
    float px = 0.0f, py = 0.0f;
    // A client area wider in shape than the viewport has bars at the sides, otherwise above and
    // below; half the spare size is the bar to subtract. With a 1600 x 720 client and a 1280 x 720
    // viewport the bar is 160, so pointer x 800 gives 0.5 and world x 0. On a bar the result lies
    // outside the virtual screen.
    if (g.width / g.height > g.viewportWidth / g.viewportHeight) {
        px = (mPointer.x - (g.width - g.viewportWidth) * 0.5f) / g.viewportWidth;
        py = mPointer.y / g.height;
    } else {
        px = mPointer.x / g.width;
        py = (mPointer.y - (g.height - g.viewportHeight) * 0.5f) / g.viewportHeight;
    }
    return Vector2(px * 1280.0f - 640.0f, 360.0f - py * 720.0f);
}

// Has to mirror getMouseWorldPosition, including its test of the shapes, or a position would not
// survive the round trip. Without a usable size the pointer stays where it was.
void Input::setMouseWorldPosition(Vector2 screen) {
    const ScreenGeometry g = screenGeometry();
    if (!g.usable())
        return;
    const float px = (screen.x + 640.0f) / 1280.0f;
    const float py = (360.0f - screen.y) / 720.0f;
    if (g.width / g.height > g.viewportWidth / g.viewportHeight)
        mPointer = Vector2(px * g.viewportWidth + (g.width - g.viewportWidth) * 0.5f, py * g.height);
    else
        mPointer = Vector2(px * g.width, py * g.viewportHeight + (g.height - g.viewportHeight) * 0.5f);
}

void Input::releaseAllKeysSilently() {
    for (std::uint8_t& state : mKeyStates)
        state = (state == KeyPressed || state == KeyHeld) ? KeyReleased : KeyUp;
    // A flag left set would make the next updateKeyStates mark the key released once more.
    std::fill(std::begin(mReleaseAfterRead), std::end(mReleaseAfterRead), false);
}

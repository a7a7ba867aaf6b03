// The one global input object, gInput: a KeyStatus byte per virtual-key code, the pointer,
// the gamepad and touch state. Keyboard, mouse buttons, touch swipes and the gamepad all end
// up as the same EventKey events, announced on gInput; held keys are announced every frame.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "platform/Gamepad.h"
#include "platform/NativeWindow.h"

#include <cstdint>

class Input : public Announcer {
public:
    // Keyboard messages from the pump.
    void onKeyDown(int code);
    void onKeyUp(int code);
    void onChar(int character);
    void handleMouseMessage(const platform::Message& message);
    void handleTouch(const platform::Message& message);

    // Once per frame: first step of the frame, after the scene update, last step.
    void pollGamepadAndSwipe();
    // Pressed becomes held and released up; every key down is announced held. A key tapped
    // between two frames (its release already announced) is announced held once, then released.
    void updateKeyStates();
    void updateTouchRelease();

    // Applies a recorded event as if it came from the device.
    void injectEvent(Event event);
    // The pointer in the 1280 x 720 virtual screen, y up, letterbox removed, no camera.
    Vector2 getMouseWorldPosition() const;
    // The reverse: puts the pointer on a point of the virtual screen (the recorder's playback).
    void setMouseWorldPosition(Vector2 screen);
    // Focus change: pressed and held keys become released, the rest up; no events.
    void releaseAllKeysSilently();

    void subscribe(std::int32_t kind, Observer* subscriber, EventHandler handler) {
        Announcer::subscribe(kind, subscriber, std::move(handler));
    }
    template <class T>
    void subscribe(std::int32_t kind, T* subscriber, void (T::*method)(Event)) {
        Announcer::subscribe(kind, subscriber, method);
    }

    // Sets a key pressed or released and announces it (the swipe and gamepad rules).
    void pressKey(int code);
    void releaseKey(int code);
    bool isDown(int code) const { return (mKeyStates[code & 0xFF] & 1) != 0; }
    // Down since an earlier frame (exactly KeyHeld): how modifiers and presentation keys count.
    bool isHeld(int code) const { return mKeyStates[code & 0xFF] == KeyHeld; }

    // Reads the first gamepad; tests give a fake one.
    bool (*mReadGamepad)(int index, platform::GamepadState& state) = platform::readGamepad;

    std::uint8_t mKeyStates[256] = {};
    Vector2 mPointer;                   // client pixels, y down, after touch compensation
    Vector2 mPreviousPointer;           // mPointer at the end of the previous frame
    platform::GamepadState mGamepadState;
    bool mGamepadConnected = false;
    bool mGamepadWasConnected = false;
    float mPreviousStickX = 0.0f;
    float mPreviousStickY = 0.0f;
    platform::TouchPoint mLatestTouch;  // the last touch point received
    platform::TouchPoint mTouchStart;   // where the current swipe started
    bool mTouchSeen = false;            // a touch message arrived since the last poll
    bool mTouchReleasePending = false;  // arrows are released at the end of this frame
    bool mLastInputFromTouch = false;   // then the cursor sprite is not drawn
    // Keys released before a frame read their press: they become released after the next held
    // announcement.
    bool mReleaseAfterRead[256] = {};

private:
    // The client area and the letterboxed viewport in pixels; without a window the virtual
    // screen itself.
    struct ScreenGeometry {
        float width = 1280.0f, height = 720.0f, viewportWidth = 1280.0f, viewportHeight = 720.0f;
        bool usable() const { return width > 0.0f && height > 0.0f && viewportWidth > 0.0f && viewportHeight > 0.0f; }
    };
    ScreenGeometry screenGeometry() const;
    void announceKey(int code, std::uint8_t status);
    float touchXComp() const;
    float touchYComp() const;
};

extern Input gInput;

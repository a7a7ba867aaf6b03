/*
 * Feeds keys, mouse and touch messages and gamepad readings into the shared gInput, then checks
 * key states, the pointer and the recorded events. Presses and messages act at once, while
 * updateKeyStates, pollGamepadAndSwipe and updateTouchRelease are the steps of a frame, so the
 * order of calls in a test is the order things happen in a frame. The fixtures put gInput back
 * around a test because its state would carry over into the next.
 */
#include "core/Input.h"
#include "core/Window.h"
#include "kit/TestKit.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::pair<int, int>>;

// Resets gInput on both sides of a test, so it neither starts with keys left by another suite nor
// leaves its own down.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { testkit::resetInput(); }
    void TearDown() override { testkit::resetInput(); }
    // What the frame does to keys after the scene update.
    void endOfSceneUpdate() { gInput.updateKeyStates(); }
};

TEST_F(InputTest, HeldKeyIsAnnouncedPressedThenHeldEveryFrameThenReleased) {
    testkit::KeyEventRecorder recorder;
    testkit::pressKey('A');
    EXPECT_EQ(gInput.mKeyStates['A'], KeyPressed);
    endOfSceneUpdate();  // the first held event comes in the frame of the press
    EXPECT_EQ(gInput.mKeyStates['A'], KeyHeld);
    testkit::pressKey('A');  // auto-repeat: nothing
    endOfSceneUpdate();
    testkit::releaseKey('A');
    EXPECT_EQ(gInput.mKeyStates['A'], KeyReleased);
    endOfSceneUpdate();
    EXPECT_EQ(gInput.mKeyStates['A'], KeyUp);
    testkit::releaseKey('A');  // already up: nothing
    // Two updates while the key was down give two held events; the last update, from KeyReleased
    // to KeyUp, announces nothing.
    EXPECT_EQ(recorder.events, (Events{{'A', KeyPressed}, {'A', KeyHeld}, {'A', KeyHeld}, {'A', KeyReleased}}));
}

// A tap shorter than a frame (down and up before the next update) is still read: its release is
// announced at once, but the scene update still sees it pressed and the frame announces it held
// once before it counts as released; a tap pressed again before that frame is pressed anew and
// stays down.
TEST_F(InputTest, TapBetweenTwoFramesIsHeldOnceThenReleased) {
    testkit::KeyEventRecorder recorder;
    testkit::pressKey(vk::Right);
    testkit::releaseKey(vk::Right);
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyPressed) << "the scene update still sees the press";
    endOfSceneUpdate();
    // The update announces the key held but stores KeyReleased, which leaves the step to KeyUp for
    // the next update.
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyReleased);
    endOfSceneUpdate();
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyUp);
    EXPECT_EQ(recorder.events,
              (Events{{vk::Right, KeyPressed}, {vk::Right, KeyReleased}, {vk::Right, KeyHeld}}));

    recorder.events.clear();
    testkit::pressKey('W');
    testkit::releaseKey('W');
    // The second press cancels the waiting release, so the update below leaves W at KeyHeld where
    // the tap above ended at KeyReleased.
    testkit::pressKey('W');
    endOfSceneUpdate();
    endOfSceneUpdate();
    EXPECT_EQ(gInput.mKeyStates['W'], KeyHeld);
    EXPECT_EQ(recorder.events,
              (Events{{'W', KeyPressed}, {'W', KeyReleased}, {'W', KeyPressed}, {'W', KeyHeld}, {'W', KeyHeld}}));

    // A focus change between the tap and the frame forgets the tap's release with everything.
    testkit::pressKey('S');
    testkit::releaseKey('S');
    gInput.releaseAllKeysSilently();
    recorder.events.clear();
    endOfSceneUpdate();
    EXPECT_EQ(gInput.mKeyStates['S'], KeyUp);
    EXPECT_TRUE(recorder.events.empty() || recorder.events.front().first != 'S');
}

TEST_F(InputTest, FocusChangeReleasesKeysWithoutEvents) {
    testkit::pressKey('W');
    endOfSceneUpdate();
    testkit::pressKey('D');
    // Set by hand to cover a key already on its way up: it goes straight to KeyUp, while keys that
    // are down become KeyReleased and need one more update.
    gInput.mKeyStates['Q'] = KeyReleased;
    // Made only now, so the presses above are not among its events.
    testkit::KeyEventRecorder recorder;
    gInput.releaseAllKeysSilently();
    EXPECT_EQ(gInput.mKeyStates['W'], KeyReleased);
    EXPECT_EQ(gInput.mKeyStates['D'], KeyReleased);
    EXPECT_EQ(gInput.mKeyStates['Q'], KeyUp);
    endOfSceneUpdate();
    EXPECT_EQ(gInput.mKeyStates['W'], KeyUp);
    EXPECT_TRUE(recorder.events.empty());
}

// Unlike a keyboard repeat, a second button down is announced again even without a release
// between. A second button up is dropped, since the button is no longer down.
TEST_F(InputTest, MouseButtonPressedWhileDownIsAnnouncedAgain) {
    testkit::KeyEventRecorder recorder;
    platform::Message down;
    down.type = platform::MessageType::ButtonDown;
    down.key = vk::LeftButton;
    gInput.handleMouseMessage(down);
    gInput.handleMouseMessage(down);
    platform::Message up = down;
    up.type = platform::MessageType::ButtonUp;
    gInput.handleMouseMessage(up);
    gInput.handleMouseMessage(up);
    EXPECT_EQ(recorder.events, (Events{{1, KeyPressed}, {1, KeyPressed}, {1, KeyReleased}}));
}

TEST_F(InputTest, TouchMadeMouseMoveIsCompensatedAndMarked) {
    platform::Message move;
    move.type = platform::MessageType::MouseMove;
    move.x = 100;
    move.y = 50;
    gInput.handleMouseMessage(move);
    EXPECT_EQ(gInput.mPointer, Vector2(100.0f, 50.0f));
    EXPECT_FALSE(gInput.mLastInputFromTouch);
    // The signature must be recognised with other low bits set beside it. The compensation is
    // taken from both axes: 100 - 32 = 68 and 50 - 32 = 18.
    move.extraInfo = platform::kTouchMouseSignature | 0x12;
    gInput.handleMouseMessage(move);
    EXPECT_EQ(gInput.mPointer, Vector2(68.0f, 18.0f));  // default compensation 32
    EXPECT_TRUE(gInput.mLastInputFromTouch);
}

TEST_F(InputTest, InjectedEventsSetStateAndAnnounceOnce) {
    testkit::KeyEventRecorder recorder;
    // Held in a signed char, 200 would become -56 and index before the start of the key states.
    gInput.injectEvent(Event::makeKey(200, KeyPressed));  // codes of 128 and more are unsigned
    EXPECT_EQ(gInput.mKeyStates[200], KeyPressed);
    Event doubleClick(EventDoubleClick);
    doubleClick.doubleClick.button = 1;
    // The button has to be down for the double click to show its effect: it releases the button in
    // the state table but sends no key event, so the recorder holds just the injected key.
    gInput.mKeyStates[1] = KeyHeld;
    gInput.injectEvent(doubleClick);
    EXPECT_EQ(gInput.mKeyStates[1], KeyReleased);
    EXPECT_EQ(recorder.events, (Events{{200, KeyPressed}}));
}

// Builds a touch message from whole pixels. The message carries hundredths of a pixel, so 300 is
// stored as 30000. Without flags given it is a move.
platform::Message touch(std::uint32_t id, int x, int y, std::uint32_t flags = platform::TouchMove) {
    platform::Message message;
    message.type = platform::MessageType::Touch;
    message.touch.id = id;
    message.touch.x = x * 100;
    message.touch.y = y * 100;
    message.touch.flags = flags;
    return message;
}

TEST_F(InputTest, SwipeOf15PixelsPressesAndReleasesAnArrowInOneFrame) {
    testkit::KeyEventRecorder recorder;
    gInput.handleTouch(touch(7, 300, 200, platform::TouchDown));
    // From 300 to 284 is 16 pixels to the left, just past the threshold. The touch only records
    // the movement; the poll presses the arrow and updateTouchRelease lets it go.
    gInput.handleTouch(touch(7, 284, 200));
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(gInput.mKeyStates[vk::Left], KeyPressed);
    gInput.updateTouchRelease();
    EXPECT_EQ(gInput.mKeyStates[vk::Left], KeyReleased);
    // Another 15 pixels of the same contact repeat it.
    gInput.handleTouch(touch(7, 268, 200));
    gInput.pollGamepadAndSwipe();
    gInput.updateTouchRelease();
    EXPECT_EQ(recorder.events,
              (Events{{vk::Left, KeyPressed}, {vk::Left, KeyReleased}, {vk::Left, KeyPressed}, {vk::Left, KeyReleased}}));
    // A contact that sends nothing more is evaluated once more, then its swipe ends.
    gInput.pollGamepadAndSwipe();
    // An id of 0 means that no contact is being followed. The pending flag outlives the contact
    // and is down again after the next release update and poll.
    EXPECT_EQ(gInput.mTouchStart.id, 0u);
    EXPECT_TRUE(gInput.mTouchReleasePending);
    gInput.updateTouchRelease();
    gInput.pollGamepadAndSwipe();
    EXPECT_FALSE(gInput.mTouchReleasePending);
}

// Touch points come in screen pixels, the pointer is in the window's: a release put the
// pointer off by the window's place on the screen until the next mouse move.
TEST_F(InputTest, TouchReleasePutsThePointerInTheWindowsPixels) {
    Window window;
    if (!testkit::openTestWindow(window))
        GTEST_SKIP() << "no display";
    int width = 0, height = 0;
    platform::getClientSize(width, height);
    platform::moveWindow(120, 80, width, height);
    // A move may take effect only as messages are handled, so the queue is emptied repeatedly
    // before the origin is read.
    for (int i = 0; i < 20; ++i) {
        platform::Message ignored;
        while (platform::peekMessage(ignored)) {
        }
    }
    int x = 0, y = 0;
    platform::getClientOrigin(x, y);
    // With the client area at 0,0, screen and window pixels are the same and the test could not
    // tell them apart.
    if (x == 0 && y == 0) {
        window.release();
        GTEST_SKIP() << "the window stays at the screen's corner here";
    }
    // The touch is given in screen pixels. Taking off the origin leaves 400,300, and the
    // compensation makes that 368,268.
    gInput.handleTouch(touch(3, x + 400, y + 300, platform::TouchUp));
    EXPECT_EQ(gInput.mPointer, Vector2(400.0f - 32.0f, 300.0f - 32.0f));  // the default compensation
    window.release();
}

// An id of 0 stands for no contact, so such a touch must not even count as touch input having been
// seen.
TEST_F(InputTest, TouchWithoutIdentifierIsIgnored) {
    gInput.handleTouch(touch(0, 10, 10));
    EXPECT_FALSE(gInput.mTouchSeen);
    EXPECT_FALSE(gInput.mLastInputFromTouch);
}

// One pointer position in client pixels, with y growing downwards, and the world position it
// stands for, with 0,0 at the centre and y growing upwards.
struct PointerCase {
    int clientW, clientH;
    float pointerX, pointerY;
    float worldX, worldY;
};

class PointerToWorld : public testkit::EngineFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerToWorld, RemovesTheLetterboxAndCentresTheVirtualScreen) {
    const PointerCase& c = GetParam();
    Window window;
    // The sizes are set by hand, so the test needs no open window or display.
    window.mClientWidth = c.clientW;
    window.mClientHeight = c.clientH;
    window.setViewport(c.clientW, c.clientH);
    engine.mWindow = &window;
    gInput.mPointer = Vector2(c.pointerX, c.pointerY);
    Vector2 world = gInput.getMouseWorldPosition();
    EXPECT_NEAR(world.x, c.worldX, 1e-3);
    EXPECT_NEAR(world.y, c.worldY, 1e-3);
    // And back: the input recorder puts a recorded click where it was made.
    gInput.mPointer = Vector2();
    gInput.setMouseWorldPosition(Vector2(c.worldX, c.worldY));
    EXPECT_NEAR(gInput.mPointer.x, c.pointerX, 1e-3);
    EXPECT_NEAR(gInput.mPointer.y, c.pointerY, 1e-3);
    // The window is local to this test, so the engine must let go of it before it is destroyed.
    engine.mWindow = nullptr;
}

// The virtual screen is 1280 x 720. In a 2560 x 1080 window the scale is 1080 / 720 = 1.5, the
// picture is 1920 wide and each bar is (2560 - 1920) / 2 = 320. Pointer x 2240 then gives (2240 -
// 320) / 1.5 - 640 = 640.
INSTANTIATE_TEST_SUITE_P(Windows, PointerToWorld,
                         ::testing::Values(PointerCase{1280, 720, 0, 0, -640, 360},
                                           PointerCase{1280, 720, 640, 360, 0, 0},
                                           PointerCase{1280, 720, 1280, 720, 640, -360},
                                           // bars left and right: 2560 x 1080 has a 1920 wide picture at x 320
                                           PointerCase{2560, 1080, 320, 0, -640, 360},
                                           PointerCase{2560, 1080, 2240, 1080, 640, -360},
                                           // bars above and below: 1920 x 1200 has a 1080 high picture at y 60
                                           PointerCase{1920, 1200, 960, 60, 0, 360},
                                           PointerCase{1920, 1200, 960, 600, 0, 0}));

} // namespace

namespace {

// Kept outside the fixture because fakePad is a free function and cannot reach a fixture's
// members.
platform::GamepadState gPad;
bool gPadConnected = false;

// Takes the place of the platform's reader. Whatever pad is asked for, it hands out the same
// state, and its result alone tells whether a pad is connected.
bool fakePad(int, platform::GamepadState& state) {
    state = gPad;
    return gPadConnected;
}


class GamepadTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gPad = platform::GamepadState{};
        gPadConnected = true;
        gInput.mReadGamepad = &fakePad;
        // Connection and stick position are remembered between polls, so both start from nothing
        // here; otherwise the first poll would be compared with the previous test's last one.
        gInput.mGamepadConnected = false;
        gInput.mPreviousStickX = gInput.mPreviousStickY = 0.0f;
    }
    void TearDown() override {
        // The real reader goes back in, so that later polls in other tests do not read the fake
        // pad.
        gInput.mReadGamepad = platform::readGamepad;
        gInput.mGamepadConnected = gInput.mGamepadWasConnected = false;
        EngineFixture::TearDown();
    }
};

TEST_F(GamepadTest, ButtonsBecomeKeys) {
    testkit::KeyEventRecorder recorder;
    gPad.buttons = platform::GamepadA | platform::GamepadStart;
    gInput.pollGamepadAndSwipe();
    EXPECT_TRUE(gInput.mLastInputFromTouch);
    // Start stays down across this poll and is not announced again: only changes between polls
    // become events, here the release of A as Space.
    gPad.buttons = platform::GamepadStart;
    gInput.pollGamepadAndSwipe();
    // Two changes in one poll: Start's release comes before B's press.
    gPad.buttons = platform::GamepadB;
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int, int>>{{vk::Escape, KeyPressed},
                                                                 {vk::Space, KeyPressed},
                                                                 {vk::Space, KeyReleased},
                                                                 {vk::Escape, KeyReleased},
                                                                 {'Z', KeyPressed}}));
}

// A stick releases its arrow only when both the current and the previous poll lie inside the dead
// zone, so a return to the centre takes two polls.
TEST_F(GamepadTest, StickBackAtTheCentreReleasesOnePollLater) {
    gPad.thumbLX = 20000;
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyPressed);
    gPad.thumbLX = 0;
    gInput.pollGamepadAndSwipe();  // the previous poll was beyond the dead zone
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyPressed);
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(gInput.mKeyStates[vk::Right], KeyReleased);
    gPad.buttons = platform::GamepadDpadDown;
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(gInput.mKeyStates[vk::Down], KeyPressed);
    gPad.buttons = 0;
    // D-pad and stick drive the same arrow keys, so one poll can release Down for the one and
    // press Up for the other.
    gPad.thumbLY = 30000;  // y positive is up
    gInput.pollGamepadAndSwipe();
    EXPECT_EQ(gInput.mKeyStates[vk::Down], KeyReleased);
    EXPECT_EQ(gInput.mKeyStates[vk::Up], KeyPressed);
}

TEST_F(GamepadTest, MouseMovesParkThePointerWhileConnected) {
    // Connection is noticed only by polling, so a poll must come before the mouse message, here
    // and again after the pad is unplugged.
    gInput.pollGamepadAndSwipe();
    ASSERT_TRUE(gInput.mGamepadConnected);
    platform::Message move;
    move.type = platform::MessageType::MouseMove;
    move.x = 300;
    move.y = 200;
    gInput.handleMouseMessage(move);
    EXPECT_EQ(gInput.mPointer, Vector2(0.0f, 0.0f));
    gPadConnected = false;
    gInput.pollGamepadAndSwipe();
    gInput.handleMouseMessage(move);
    EXPECT_EQ(gInput.mPointer, Vector2(300.0f, 200.0f));
}

} // namespace

/*
 * Drives the UI widgets and their window with simulated input, then checks their state and the
 * events they announce. WidgetTest ties a window to a scene; ButtonTest and SliderTest add one
 * widget to it, show the scene and start the window, while WindowTest loads a background and never
 * starts its window. Input reaches a widget directly or through the held status that a frame
 * delivers, and window.update() is where clicks and drags become events. An EventLog has to exist
 * before the update whose events it should collect. The fixtures share the global gInput, so
 * handlers and flags set there are taken back.
 */
#include "core/Input.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Sprite.h"
#include "kit/EventLog.h"
#include "kit/SceneKit.h"
#include "platform/Keys.h"
#include "scene/GameUIButton.h"
#include "scene/GameUISlider.h"
#include "scene/GameUIText.h"
#include "scene/GameUIWindow.h"

#include <gtest/gtest.h>

namespace {

using testkit::EventLog;

class WidgetTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Set before any widget is added, because addObject passes this scene on to the widget as
        // its mScene.
        window.scene = &scene;
    }
    void TearDown() override {
        // Takes the widgets' handlers out of the global gInput, which outlives this fixture's
        // window.
        window.stop();
        SceneFixture::TearDown();
    }

    // Declared ahead of the window so that it is destroyed after it; the window keeps a pointer to
    // this scene.
    Scene scene;
    GameUIWindow window{300.0f, 200.0f, 0.0f, 0.0f, 1, true};
};

// The handler count in gInput shows whether a widget has started. Before enter a new widget stays
// at 0, after it a new one has 1 immediately, and the early ones catch up at window.start(). Texts
// go into mTexts, apart from the other widgets, and mObjects keeps the order of adding.
TEST_F(WidgetTest, WidgetsAddedWhileTheSceneIsShownStartAtOnceOthersWithTheWindow) {
    GameUIButton* early = window.addObject<GameUIButton>(32.0f, 32.0f, 0.0f, 0.0f);
    GameUISlider* slider = window.addObject<GameUISlider>(100.0f, 10.0f, 0.0f, -100.0f);
    EXPECT_EQ(gInput.handlerCount(EventKey, early), 0);
    EXPECT_EQ(early->mParentWindow, &window);
    EXPECT_EQ(early->mScene, &scene);
    EXPECT_EQ(slider->mValue, 0.0f);

    enter(scene);
    GameUIButton* late = window.addObject<GameUIButton>(32.0f, 32.0f, 100.0f, 0.0f);
    GameUIText* text = window.addObject<GameUIText>(50.0f, 10.0f, 0.0f, 100.0f);
    EXPECT_EQ(gInput.handlerCount(EventKey, late), 1);
    EXPECT_EQ(gInput.handlerCount(EventKey, early), 0);
    window.start();  // the owning scene's enter starts its windows
    EXPECT_EQ(gInput.handlerCount(EventKey, early), 1);
    EXPECT_EQ(gInput.handlerCount(EventKey, slider), 1);
    EXPECT_EQ(window.mObjects, (std::vector<GameUIObject*>{early, slider, late}));
    EXPECT_EQ(window.mTexts, (std::vector<GameUIObject*>{text}));
    window.stop();
    EXPECT_EQ(gInput.handlerCount(EventKey, late), 0);
}

class ButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Added before the scene is shown, so the button gets its input handler from
        // window.start() below. mActive is left alone here; tests that click set it themselves.
        button = window.addObject<GameUIButton>(32.0f, 40.0f, 0.0f, 0.0f);
        button->mId = 7;
        button->setIconType(0);
        enter(scene);
        window.start();
    }
    // No update runs between press and release, so a test can look at the button after the input
    // but before the window has handled it.
    void click() {
        pressButton();
        releaseButton();
    }

    GameUIButton* button = nullptr;
};

// The pointer at (10, 10) is inside the hit box. The click selects the button at once but leaves
// the press pending; the first update announces it and clears it, which is why the second update
// adds no event.
TEST_F(ButtonTest, ClickIsAnnouncedAtTheNextUpdateNotFromTheInputEvent) {
    EventLog presses(*button, EventGameUIButton);
    button->mActive = true;
    pointAt(Vector2(10.0f, 10.0f));
    click();
    EXPECT_TRUE(button->mSelected);
    EXPECT_TRUE(presses.events.empty());
    window.update();
    ASSERT_EQ(presses.events.size(), 1u);
    EXPECT_EQ(presses.events[0].gameUIButton.sender, button);
    EXPECT_EQ(presses.events[0].gameUIButton.id, 7);
    window.update();
    EXPECT_EQ(presses.events.size(), 1u);
}

// A button in a window that is not yet shown still takes the selection but must not announce. The
// third row makes the window visible again, so it also proves that the second row's click does not
// surface late.
TEST_F(ButtonTest, ClicksThatMustNotPress) {
    struct Case {
        const char* what;
        bool active;
        bool windowShown;
        Vector2 pointer;
        bool selects;
    };
    const Case cases[] = {
        {"inactive button", false, true, {0.0f, 0.0f}, false},
        {"window still opening", true, false, {0.0f, 0.0f}, true},
        {"pointer beside the button", true, true, {100.0f, 0.0f}, false},
    };
    for (const Case& test : cases) {
        EventLog presses(*button, EventGameUIButton);
        // The second row leaves the button selected; without this the third row would find it
        // selected before its own click.
        button->deselect();
        button->mActive = test.active;
        window.isVisible = test.windowShown;
        pointAt(test.pointer);
        click();
        // Presses are announced during the update, so without this call the empty log would prove
        // nothing.
        window.update();
        EXPECT_TRUE(presses.events.empty()) << test.what;
        EXPECT_EQ(button->mSelected, test.selects) << test.what;
    }
}

// Selecting scales both axes by 1.35: 32 becomes 43.2 and 40 becomes 54. Deselecting must restore
// the exact size and a white tint, so repeated highlighting cannot make the button drift.
TEST_F(ButtonTest, HighlightedIconOnlyButtonGrowsAndIsTinted) {
    ASSERT_NE(button->mSprite, nullptr);
    EXPECT_TRUE(button->mSprite->mScreenSpace);
    button->select();
    EXPECT_FLOAT_EQ(button->size.x, 43.2f);
    EXPECT_FLOAT_EQ(button->size.y, 54.0f);
    EXPECT_EQ(button->mSprite->color, Vector4(0.9f, 0.8f, 0.7f, 1.0f));
    button->deselect();
    EXPECT_EQ(button->size, Vector2(32.0f, 40.0f));
    EXPECT_EQ(button->mSprite->color, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

// The box is not symmetric: it reaches further to the left and down than to the right and up. The
// first case has y exactly on the lower edge and counts as a hit.
TEST_F(ButtonTest, HitBoxOfAnIconOnlyButton) {
    struct Case {
        Vector2 pointer;
        bool over;
    };
    // From -0.85 x size to size / 1.2 on both axes: x -27.2 .. 26.67, y -34 .. 33.33.
    for (const Case& test : {Case{{-27.0f, -34.0f}, true}, Case{{26.0f, 33.0f}, true}, Case{{27.0f, 0.0f}, false},
                             Case{{0.0f, -35.0f}, false}}) {
        pointAt(test.pointer);
        EXPECT_EQ(button->isMouseOver(), test.over) << test.pointer.x << "," << test.pointer.y;
    }
}

// Unlike a click, activate() needs neither the pointer nor a window.update(): the event is in the
// log when the call returns.
TEST_F(ButtonTest, ActivatePressesAtOnce) {
    EventLog presses(*button, EventGameUIButton);
    button->activate();
    EXPECT_EQ(presses.events.size(), 1u);
}

class SliderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        slider = window.addObject<GameUISlider>(100.0f, 10.0f, 0.0f, 0.0f);
        slider->mActive = true;
        enter(scene);
        window.start();
    }
    // Flattens the log so a test can compare values, order and number of events in one go. It
    // reads sliderChanged without checking the event's type, so pass it a log of
    // EventSliderChanged.
    std::vector<float> changes(const EventLog& log) const {
        std::vector<float> values;
        for (const Event& event : log.events)
            values.push_back(event.sliderChanged.value);
        return values;
    }

    GameUISlider* slider = nullptr;
};

// The width of 100 reaches to each side of the centre, so the bar spans x -100 to 100 and the
// value is (x + 100) / 200. A pointer at 50 gives 0.75, at -100 gives 0, and at 400 gives 2.5,
// which is cut to 1.
TEST_F(SliderTest, PointerHeldOnTheBarSetsTheValue) {
    EventLog changed(*slider, EventSliderChanged);
    EventLog released(*slider, EventSliderReleased);
    pointAt(Vector2(50.0f, 0.0f));
    pressButton();
    frame();  // the held status arrives after the update
    EXPECT_FLOAT_EQ(slider->mValue, 0.75f);
    EXPECT_TRUE(slider->mDragging);

    pointAt(Vector2(-100.0f, 5.0f));
    window.update();
    EXPECT_FLOAT_EQ(slider->mValue, 0.0f);
    pointAt(Vector2(400.0f, 0.0f));  // beyond the bar: clamped
    window.update();
    EXPECT_EQ(changes(changed), (std::vector<float>{0.75f, 0.0f, 1.0f}));

    releaseButton();
    frame();
    // As with the press, the frame delivers the new button status after its update, so it takes
    // one more update for the slider to see the release.
    window.update();
    ASSERT_EQ(released.events.size(), 1u);
    EXPECT_EQ(released.events[0].sliderReleased.released, 1);
    EXPECT_FLOAT_EQ(released.events[0].sliderReleased.value, 1.0f);
    EXPECT_FALSE(slider->mDragging);
}

TEST_F(SliderTest, PressAndDragReadThePointerInTheSameSpace) {
    // The press read the pointer in the scene's world and the drag the bare virtual screen, so
    // with a zoomed camera the value jumped on the drag's first frame.
    scene.cameraZoom = 2.0f;
    scene.cameraPos = Vector2(10.0f, 0.0f);
    EventLog changed(*slider, EventSliderChanged);
    pointAt(Vector2(50.0f, 0.0f));  // world x = 10 + 25 = 35
    pressButton();
    frame();
    // The drag goes on with an unmoved pointer. World x 35 gives (35 + 100) / 200 = 0.675 each
    // time, and an unchanged value is not announced again; the bare screen x of 50 would have
    // added 0.75.
    window.update();
    window.update();
    EXPECT_EQ(changes(changed), (std::vector<float>{0.675f}));
    EXPECT_FLOAT_EQ(slider->mValue, 0.675f);
}

// One frame of a held key moves the value by 0.01, within 0 to 1. At either end nothing changes
// and no change is announced, yet letting go still reports a release. Without focus, or when the
// last input came from touch, the key does neither.
TEST_F(SliderTest, HeldKeysStepTheFocusedValueAndReportTheirRelease) {
    struct Case {
        const char* what;
        int key;
        float start;
        bool focused;
        bool touch;
        float expected;
        std::size_t changes;
        std::size_t releases;
    };
    const Case cases[] = {
        {"D at the top", 'D', 1.0f, true, false, 1.0f, 0, 1},
        {"Right", vk::Right, 0.5f, true, false, 0.51f, 1, 1},
        {"A", 'A', 0.5f, true, false, 0.49f, 1, 1},
        {"Left at the bottom", vk::Left, 0.0f, true, false, 0.0f, 0, 1},
        {"A without focus", 'A', 0.5f, false, false, 0.5f, 0, 0},
        {"A after touch input", 'A', 0.5f, true, true, 0.5f, 0, 0},
    };
    for (const Case& test : cases) {
        slider->mValue = test.start;
        if (test.focused)
            slider->select();
        else
            slider->deselect();
        // New logs for each row, so the expected counts start from zero.
        EventLog changed(*slider, EventSliderChanged);
        EventLog released(*slider, EventSliderReleased);
        testkit::pressKey(test.key);
        gInput.mLastInputFromTouch = test.touch;
        frame();
        EXPECT_FLOAT_EQ(slider->mValue, test.expected) << test.what;
        EXPECT_EQ(changed.events.size(), test.changes) << test.what;
        testkit::releaseKey(test.key);
        // Two updates, so that a release announced more than once would show up in the count.
        window.update();
        window.update();
        EXPECT_EQ(released.events.size(), test.releases) << test.what;
        frame();
        gInput.mLastInputFromTouch = false;
    }
}

// Bar and knob are drawn at alpha 0.5 without focus and 1.0 with it.
TEST_F(SliderTest, FocusShowsInTheAlpha) {
    EXPECT_FLOAT_EQ(slider->mSprite->color.w, 0.5f);
    slider->select();
    EXPECT_TRUE(slider->mFocused);
    EXPECT_FLOAT_EQ(slider->mSprite->color.w, 1.0f);
    slider->deselect();
    EXPECT_FLOAT_EQ(slider->mKnob->color.w, 0.5f);
    pressButton();
    frame();  // the left button is held now: selecting does not take the focus
    slider->select();
    EXPECT_FALSE(slider->mFocused);
    releaseButton();
}

class WindowTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        window.scene = &scene;
        window.loadGraphics();
        window.addObject<GameUIButton>(32.0f, 32.0f, 0.0f, 0.0f);
    }
    // Requires loadGraphics() to have produced an AnimatedSprite; with another graphic, or none,
    // the cast gives null and the dereference is undefined.
    AnimatedSprite& background() { return *dynamic_cast<AnimatedSprite*>(window.graphic); }
    // Announces the end of the animation from the background itself, so a test can step through
    // opening and closing without letting time pass. wrapped marks a loop starting over rather
    // than a real end.
    void animationEnds(bool wrapped) {
        Event event(EventAnimationEnded);
        event.animationEnded.sender = &background();
        event.animationEnded.wrapped = wrapped ? 1 : 0;
        background().announce(event);
    }

    Scene scene;
    GameUIWindow window{300.0f, 200.0f, 10.0f, 20.0f, 0, false};
};

// The fifth constructor argument picks the background: 0 gives an animated one, 4 a still one, and
// 11 none at all, so graphic can be null after loading.
TEST_F(WindowTest, BackgroundTakesTheWindowsSizeAndPlace) {
    ASSERT_NE(dynamic_cast<AnimatedSprite*>(window.graphic), nullptr);
    EXPECT_EQ(window.graphic->scale, Vector2(300.0f, 200.0f));
    EXPECT_EQ(window.graphic->position, Vector2(10.0f, 20.0f));
    EXPECT_TRUE(window.isVisible);

    GameUIWindow still(100.0f, 50.0f, 0.0f, 0.0f, 4, true);
    still.loadGraphics();
    EXPECT_EQ(dynamic_cast<AnimatedSprite*>(still.graphic), nullptr);
    EXPECT_NE(still.graphic, nullptr);
    GameUIWindow unknown(100.0f, 50.0f, 0.0f, 0.0f, 11, true);
    unknown.loadGraphics();
    EXPECT_EQ(unknown.graphic, nullptr);
}

// Two flags are at work: visible covers the widgets and isVisible the window itself. Opening
// brings the widgets in when the animation ends; closing hides them immediately and the window
// when its animation ends.
TEST_F(WindowTest, OpensAndClosesWhenTheirAnimationsEnd) {
    // loadGraphics() left this true, so it is cleared to prove that the opening sets it.
    window.isVisible = false;
    window.open();
    EXPECT_FALSE(window.visible);
    animationEnds(true);  // a looping wrap neither opens nor closes
    EXPECT_FALSE(window.visible);
    animationEnds(false);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.isVisible);
    window.update();  // drops the opening's subscription
    EXPECT_EQ(background().handlerCount(EventAnimationEnded, &window), 0);

    window.close();
    EXPECT_FALSE(window.visible);  // the widgets go at once
    EXPECT_TRUE(window.isVisible);
    animationEnds(false);
    EXPECT_FALSE(window.isVisible);

    // The closing handler stays until the next opening ends; both run there and the window
    // ends open.
    window.open();
    EXPECT_EQ(background().handlerCount(EventAnimationEnded, &window), 2);
    animationEnds(false);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.isVisible);
}

TEST_F(WindowTest, WidgetsUpdateOnlyWhileTheyShow) {
    auto* button = static_cast<GameUIButton*>(window.mObjects[0]);
    EventLog presses(*button, EventGameUIButton);
    // Stands in for a click. The update with hidden widgets must leave it pending, since the same
    // press is announced by the later update.
    button->mPressPending = true;
    window.update();  // created with the widgets hidden
    EXPECT_TRUE(presses.events.empty());
    window.visible = true;
    window.update();
    EXPECT_EQ(presses.events.size(), 1u);
}

TEST_F(WindowTest, HowToPlayPageFollowsTheGamepad) {
    GameUIWindow page(400.0f, 300.0f, 5.0f, 6.0f, 3, true);
    page.loadGraphics();
    // Kept for comparing addresses; the page may no longer own this graphic after the update, so
    // it must not be dereferenced.
    Graphic* before = page.graphic;
    gInput.mGamepadConnected = true;
    page.updateHowToPlayImage();
    // Reset ahead of the ASSERT, which leaves the test on failure and would skip a reset placed
    // after it.
    gInput.mGamepadConnected = false;
    ASSERT_NE(page.graphic, nullptr);
    EXPECT_NE(page.graphic, before);
    EXPECT_EQ(page.graphic->scale, Vector2(400.0f, 300.0f));
    EXPECT_EQ(page.graphic->position, Vector2(5.0f, 6.0f));
}

} // namespace

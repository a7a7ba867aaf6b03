/*
 * Drives the editor's widgets with simulated pointer moves, mouse buttons, keys and characters,
 * then checks their state, their label text and the events they logged. Each test puts its widgets
 * into one shared window that belongs to an entered scene. Some effects show as soon as the input
 * arrives, such as typed text and a button's release event, while a held button fires once per
 * frame, so the placing of the frame() calls is part of what is tested.
 */
#include "editor/UITextBox.h"
#include "editor/UIWindow.h"
#include "tests/editor/EditorKit.h"

namespace {

using testkit::EventLog;

class WidgetToolkitTest : public testkit::SceneFixture {
protected:
    // The base fixture goes first because the globals are loaded through its engine. The window
    // gets its scene before that scene is entered.
    void SetUp() override {
        SceneFixture::SetUp();
        editortest::loadGameGlobals(engine);
        window = std::make_unique<UIWindow>(200.0f, 100.0f, 0.0f, 0.0f);
        window->scene = &scene;
        enter(scene);
    }
    // The window holds a raw pointer to the scene, so it is destroyed first, while the scene
    // member and the base fixture's state still exist.
    void TearDown() override {
        window.reset();
        SceneFixture::TearDown();
    }
    // Runs no frame: the text box tests read the label straight after a tap, so the edit must
    // happen as the key arrives.
    static void tapKey(int code) {
        testkit::pressKey(code);
        testkit::releaseKey(code);
    }
    // The release comes before the frame, so a click on a button logs one release event and no
    // held-button event.
    void clickAt(Vector2 at, int button = 1) {
        pointAt(at);
        pressButton(button);
        releaseButton(button);
        frame();
    }

    Scene scene;
    std::unique_ptr<UIWindow> window;
};

TEST_F(WidgetToolkitTest, TextBoxEditsAtTheCursorIgnoresFilteredCharactersAndCommitsOnEnter) {
    UITextBox* box = window->addTextBox(0.0f, 0.0f, 100.0f, 20.0f);
    box->setText("abc");
    EventLog log(*box, EventUITextBox);
    // Focusing puts the cursor, drawn as a bar in labelText(), at the end: "abc|". Two Lefts give
    // "a|bc", and typing x inserts it there to give "ax|bc".
    clickAt(Vector2(10.0f, 0.0f));
    ASSERT_TRUE(box->mFocused);
    EXPECT_EQ(box->labelText(), "abc|");
    tapKey(vk::Left);
    tapKey(vk::Left);
    EXPECT_EQ(box->labelText(), "a|bc");
    gInput.onChar('x');
    gInput.onChar(':');  // not a character a name or number holds
    EXPECT_EQ(box->labelText(), "ax|bc");
    tapKey(vk::Enter);
    EXPECT_FALSE(box->mFocused);
    EXPECT_EQ(box->getText(), "axbc");
    EXPECT_EQ(box->labelText(), "axbc");
    // Only gaining and losing the focus are logged; cursor moves and typed characters add no
    // event. The second event carries 13, the code of the Enter that ended the edit.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].uiTextBox.focused, 1);
    EXPECT_EQ(log.events[1].uiTextBox.focused, 0);
    EXPECT_EQ(log.events[1].uiTextBox.code, 13);
    // No longer focused: typing goes nowhere.
    gInput.onChar('y');
    EXPECT_EQ(box->getText(), "axbc");
}

TEST_F(WidgetToolkitTest, BackspaceErasesBeforeTheCursorAndShiftBackspaceEverythingBeforeIt) {
    UITextBox* box = window->addTextBox(0.0f, 0.0f, 100.0f, 20.0f);
    box->setText("abcd");
    clickAt(Vector2());
    tapKey(vk::Left);
    // Backspace arrives as character 8, not as a key tap. From "abc|d" it erases the c.
    gInput.onChar(8);
    EXPECT_EQ(box->labelText(), "ab|d");
    testkit::pressKey(vk::Shift);
    frame();
    // Shift is still held here, so the same character clears all of "ab" and leaves what follows
    // the cursor.
    gInput.onChar(8);
    EXPECT_EQ(box->labelText(), "|d");
    testkit::releaseKey(vk::Shift);
    // A click outside keeps the edited text.
    clickAt(Vector2(300.0f, 300.0f));
    EXPECT_EQ(box->getText(), "d");
}

TEST_F(WidgetToolkitTest, OnlyOneTextBoxHoldsTheFocus) {
    // The boxes lie 80 apart vertically, so each click can reach just one of them.
    UITextBox* first = window->addTextBox(0.0f, 40.0f, 100.0f, 15.0f);
    UITextBox* second = window->addTextBox(0.0f, -40.0f, 100.0f, 15.0f);
    clickAt(Vector2(0.0f, 40.0f));
    clickAt(Vector2(0.0f, -40.0f));
    EXPECT_FALSE(first->mFocused);
    EXPECT_TRUE(second->mFocused);
    gInput.onChar('q');
    EXPECT_EQ(first->labelText(), "");
    EXPECT_EQ(second->labelText(), "q|");
}

TEST_F(WidgetToolkitTest, HeldButtonFiresEveryFrameWhileThePointerIsInsideOnly) {
    UIButton* button = window->addButton(0.0f, 0.0f, 40.0f, 20.0f);
    EventLog log(*button, EventUIButton);
    pointAt(Vector2(5.0f, 5.0f));
    pressButton(1);
    EXPECT_TRUE(log.events.empty()) << "the press itself announces nothing";
    frame();
    frame();
    frame();
    EXPECT_EQ(log.events.size(), 3u);
    pointAt(Vector2(100.0f, 5.0f));
    frame();
    frame();
    EXPECT_EQ(log.events.size(), 3u);
    // Leaving the button only pauses the firing: coming back with the mouse button still down
    // resumes it without a new press.
    pointAt(Vector2(5.0f, 5.0f));
    frame();
    EXPECT_EQ(log.events.size(), 4u);
    releaseButton(1);
    // Four held frames plus the release, which is logged at once, without a frame, and is told
    // apart by pressed being 0.
    ASSERT_EQ(log.events.size(), 5u);
    EXPECT_EQ(log.events.back().uiButton.pressed, 0);
    for (const Event& event : log.events)
        EXPECT_EQ(event.uiButton.sender, button);
}

TEST_F(WidgetToolkitTest, AButtonFiresOnlyForAPressThatBeganOnIt) {
    UIButton* button = window->addButton(0.0f, 0.0f, 40.0f, 20.0f);
    EventLog log(*button, EventUIButton);
    // Counts releases alone, since a held button also logs an event for each frame spent inside
    // it.
    const auto released = [&] {
        int n = 0;
        for (const Event& event : log.events)
            n += event.uiButton.pressed == 0;
        return n;
    };
    const Vector2 on(5.0f, 5.0f), off(150.0f, 80.0f);
    // Pressed on it, slid off and released: nothing, and nothing stays armed.
    pointAt(on);
    pressButton(1);
    pointAt(off);
    frame();
    releaseButton(1);
    frame();
    EXPECT_EQ(released(), 0);
    EXPECT_FALSE(button->mPressed);
    // A later press elsewhere released over it fires nothing either.
    pointAt(off);
    pressButton(1);
    frame();
    pointAt(on);
    frame();
    releaseButton(1);
    frame();
    EXPECT_EQ(released(), 0);
    // Pressed and released on it: it fires once.
    clickAt(on);
    EXPECT_EQ(released(), 1);
}

TEST_F(WidgetToolkitTest, ButtonsAndRadiosOfAHiddenWindowDoNotFire) {
    UIButton* button = window->addButton(0.0f, 0.0f, 40.0f, 20.0f);
    // The radio keeps its default position, where it overlaps the button, so one click at the
    // origin tests both.
    UIRadioButton* radio = window->addRadioButton("1", "HiddenGroup");
    EventLog buttonLog(*button, EventUIButton);
    EventLog radioLog(*radio, EventUIRadioButton);
    window->isVisible = false;
    pointAt(Vector2());
    pressButton(1);
    frame();
    releaseButton(1);
    EXPECT_TRUE(buttonLog.events.empty());
    EXPECT_TRUE(radioLog.events.empty());
    EXPECT_FALSE(radio->mSelected);
    // The same click now reaches both widgets, which shows that the silence before came from the
    // hidden window and not from a missed position.
    window->isVisible = true;
    clickAt(Vector2());
    EXPECT_EQ(buttonLog.events.size(), 1u);
    EXPECT_TRUE(radio->mSelected);
}

TEST_F(WidgetToolkitTest, RadioClickSelectsItAndDeselectsTheRestOfItsGroupOnce) {
    UIRadioButton* on = window->addRadioButton("1", "SnapGroup");
    UIRadioButton* off = window->addRadioButton("0", "SnapGroup");
    // Moved away from the first radio, so that the click hits this one alone.
    off->mPosition = Vector2(60.0f, 0.0f);
    on->setSelected(true);
    EventLog log(*off, EventUIRadioButton);
    clickAt(Vector2(60.0f, 0.0f));
    EXPECT_TRUE(off->mSelected);
    EXPECT_FALSE(on->mSelected);
    clickAt(Vector2(60.0f, 0.0f));  // already selected: nothing
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(WidgetToolkitTest, WindowDragsFromItsFreeAreaButNotFromAWidget) {
    window->addButton(100.0f, 0.0f, 40.0f, 20.0f);
    window->setDraggable();
    pointAt(Vector2(-100.0f, 0.0f));
    pressButton(1);
    frame();
    pointAt(Vector2(-50.0f, 20.0f));
    // The pointer went from (-100, 0) to (-50, 20), so the window moves by (50, 20) from its start
    // at the origin.
    window->update();
    EXPECT_FLOAT_EQ(window->position.x, 50.0f);
    EXPECT_FLOAT_EQ(window->position.y, 20.0f);
    releaseButton(1);
    frame();

    pointAt(Vector2(150.0f, 20.0f));  // on the button, which moved with the window
    pressButton(1);
    frame();
    pointAt(Vector2(250.0f, 20.0f));
    window->update();
    // The pointer moved 100 to the right, but the press began on the button, so x stays at 50 from
    // the first drag.
    EXPECT_FLOAT_EQ(window->position.x, 50.0f);
    releaseButton(1);
}

} // namespace

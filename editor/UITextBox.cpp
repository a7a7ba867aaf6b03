/*
 * Keeps the text being edited in the label, with the '|' cursor as an ordinary character of it,
 * and the stored text in mText. A click runs focus, which puts the cursor in and subscribes to
 * EventChar; onChar and the arrow keys then edit the label and keep mCursorIndex and
 * mDisplayLength in step with it. Commit or unfocus takes the cursor out again and stores the
 * label in mText. The boxes share sFocused, which points to the focused one. The label must have
 * been started before draw, which reads its font texture.
 */
#include "editor/UITextBox.h"

#include "core/Input.h"
#include "editor/UIWindow.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "platform/Keys.h"

#include <utility>

UITextBox* UITextBox::sFocused = nullptr;

UITextBox::UITextBox(float sizeX, float sizeY, float x, float y)
    : UIObject(sizeX, sizeY, x, y), mLabel(30, 0, 0, 0, 255) {
    mSprite = makeWidgetSheet("UI_Textbox", 3, {{"Unfocused", 0}, {"Focused", 2}}, "Unfocused");
    mSprite->position = mPosition;
    mSprite->scale = mSize;
    mLabel.mSize = Vector2(0.5f, 0.5f);
    mLabel.setText("");
}

UITextBox::~UITextBox() {
    // A deleted box must not stay in sFocused, because the next click or focus on another box
    // calls methods through it.
    if (sFocused == this)
        sFocused = nullptr;
}

void UITextBox::attach() {
    UIObject::attach();
    mLabel.mWindow = mWindow;
    mLabel.attach();
}

void UITextBox::detach() {
    UIObject::detach();
    mLabel.detach();
}

void UITextBox::start() {
    mLabel.start();
    gInput.subscribe(EventKey, this, &UITextBox::onKey);
}

void UITextBox::stop() {
    gInput.unsubscribe(EventKey, this);
}

void UITextBox::draw() {
    UIObject::draw();
    // Window and position are handed on at each draw, so the label follows a box whose mPosition
    // was changed after attach.
    mLabel.mWindow = mWindow;
    mLabel.attach();
    mLabel.mPosition = mPosition;
    // A text wider than the box (a long file path) is drawn smaller, so it stays inside the box
    // instead of running over its neighbours.
    const Vector2 factors = mLabel.mSize;
    // With mSize.x 100 the room is 95; a texture 380 wide at factor 0.5 gives 190, so both factors
    // are halved and the label just fits. Scaling x and y alike keeps the letters' proportions.
    const float halfWidth = static_cast<float>(mLabel.mFontTexture->width) * factors.x;
    const float room = mSize.x * 0.95f;
    if (halfWidth > room && halfWidth > 0.0f)
        mLabel.mSize = factors * (room / halfWidth);
    mLabel.draw();
    // Put back so that the next draw measures from the full size; otherwise the label would stay
    // small after its text got shorter.
    mLabel.mSize = factors;
}

void UITextBox::announceBox(std::uint8_t focused, std::uint8_t code, const std::string& text) {
    // The event points to this local copy, so a listener that changes mText does not change the
    // text being announced. The pointer dies with this call: a listener that keeps the text must
    // copy the string.
    const std::string copy = text;
    Event event(EventUITextBox);
    event.uiTextBox.sender = this;
    event.uiTextBox.text = &copy;
    event.uiTextBox.focused = focused;
    event.uiTextBox.code = code;
    announce(event);
}

void UITextBox::setLabel(const std::string& text) {
    mLabel.setText(text);
}

void UITextBox::onKey(Event event) {
    const std::uint8_t code = event.key.code;
    const std::uint8_t status = event.key.status;
    if (code == 1 || code == 4) {
        if (status != KeyReleased || !windowShown())
            return;
        if (pointerInside()) {
            // The box that had the focus gives it up first, so its loss is announced before
            // this box's gain.
            if (sFocused && sFocused != this) {
                UITextBox* other = sFocused;
                other->announceBox(0, code, other->mText);
                other->unfocus();
            }
            announceBox(1, code, mText);
            focus();
        } else {
            // A box that already lost the focus to another one during this same release has
            // mFocused false here, so its loss is not announced a second time.
            if (mFocused)
                announceBox(0, code, mText);
            unfocus();
        }
        return;
    }
    if (!mFocused || status != KeyReleased)
        return;
    std::string label = mLabel.getText();
    if (code == vk::Enter) {
        commit();
    } else if (code == vk::Left) {
        if (mCursorIndex > 0 && mDisplayLength > 0 && mCursorIndex < static_cast<std::int32_t>(label.size())) {
            --mCursorIndex;
            // A cursor move swaps '|' with its neighbour: "ab|" with index 2 becomes "a|b" with
            // index 1. The length stays the same.
            std::swap(label[static_cast<std::size_t>(mCursorIndex)], label[static_cast<std::size_t>(mCursorIndex) + 1]);
            setLabel(label);
        }
    } else if (code == vk::Right) {
        // mDisplayLength counts the '|', so mDisplayLength - 1 is the cursor's last place. The
        // check against the label's size keeps the swap in range.
        if (mDisplayLength > 0 && mCursorIndex != mDisplayLength - 1 && mCursorIndex >= 0 &&
            mCursorIndex + 1 < static_cast<std::int32_t>(label.size())) {
            std::swap(label[static_cast<std::size_t>(mCursorIndex)], label[static_cast<std::size_t>(mCursorIndex) + 1]);
            setLabel(label);
            ++mCursorIndex;
        }
    }
}

void UITextBox::commit() {
    if (!mFocused)
        return;
    std::string label = mLabel.getText();
    // The cursor is cut out before the announcement, so listeners get the bare text. mCommitted
    // then tells removeCursor, reached through unfocus, to erase nothing more: "ab|c" is already
    // "abc", and a second erase at index 2 would take the 'c'.
    if (mCursorIndex >= 0 && mCursorIndex < static_cast<std::int32_t>(label.size()))
        label.erase(static_cast<std::size_t>(mCursorIndex), 1);
    mText = label;
    setLabel(label);
    mCommitted = true;
    announceBox(0, 13, mText);
    unfocus();
}

void UITextBox::onChar(Event event) {
    if (!windowShown())
        return;
    const unsigned char c = event.character.character;
    std::string label = mLabel.getText();
    // Captures label by reference, so repeated calls build on each other: from "ab|c" with index 2
    // and length 4, Shift+Backspace runs it twice and leaves "|c" with index 0 and length 2.
    const auto eraseBeforeCursor = [&]() {
        const std::int32_t at = mCursorIndex - 1;
        if (at >= 0 && at < static_cast<std::int32_t>(label.size()))
            label.erase(static_cast<std::size_t>(at), 1);
        setLabel(label);
        --mDisplayLength;
        --mCursorIndex;
    };
    // '|' lies outside these ranges, so typing cannot add a second cursor mark.
    const bool accepted = c == ' ' || (c >= '!' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (accepted) {
        const std::size_t at = static_cast<std::size_t>(std::max(0, mCursorIndex));
        label.insert(std::min(at, label.size()), 1, static_cast<char>(c));
        setLabel(label);
        ++mCursorIndex;
        ++mDisplayLength;
    } else if (c == 8 && gInput.isHeld(vk::Shift)) {
        while (mCursorIndex > 0)
            eraseBeforeCursor();
    } else if (c == 8) {
        if (mCursorIndex > 0 && mDisplayLength > 0)
            eraseBeforeCursor();
    }
}

void UITextBox::focus() {
    showWidgetFrame(mSprite, "Focused");
    // Without this return, a click on the focused box would insert another '|'.
    if (mFocused)
        return;
    if (sFocused && sFocused != this)
        sFocused->unfocus();
    gInput.subscribe(EventChar, this, &UITextBox::onChar);
    insertCursor();
    mFocused = true;
    sFocused = this;
}

void UITextBox::unfocus() {
    showWidgetFrame(mSprite, "Unfocused");
    // An unfocused label holds no '|', so going on could make removeCursor erase a real character.
    if (!mFocused)
        return;
    gInput.unsubscribe(EventChar, this);
    removeCursor();
    mFocused = false;
    if (sFocused == this)
        sFocused = nullptr;
}

// Editing starts at the end of mText: "abc" becomes "abc|" with index 3 and length 4. When mText
// is empty, whatever the label showed is dropped first.
void UITextBox::insertCursor() {
    const std::int32_t n = static_cast<std::int32_t>(mText.size());
    std::string label = mLabel.getText();
    if (n == 0)
        label.clear();
    label.insert(std::min(static_cast<std::size_t>(n), label.size()), 1, '|');
    setLabel(label);
    mCursorIndex = n;
    mDisplayLength = n + 1;
}

void UITextBox::removeCursor() {
    if (mCommitted) {
        if (mText.empty()) {
            mText.clear();
            setLabel("");
        }
        mCommitted = false;
        return;
    }
    std::string label = mLabel.getText();
    if (mCursorIndex >= 0 && mCursorIndex < static_cast<std::int32_t>(label.size()))
        label.erase(static_cast<std::size_t>(mCursorIndex), 1);
    // Losing the focus without Enter keeps the edit as well: the label without its cursor becomes
    // mText.
    setLabel(label);
    mText = label;
}

void UITextBox::setText(const std::string& text) {
    mText = text;
    setLabel(text);
    mCursorIndex = static_cast<std::int32_t>(text.size());
    mDisplayLength = static_cast<std::int32_t>(text.size()) + 1;
}

// The editor's one-line text box: takes the keyboard focus on a mouse release inside it, shows
// a '|' cursor while focused, inserts typed characters (SDL text input through EventChar),
// moves the cursor with Left and Right, erases with Backspace (Shift+Backspace erases
// everything before the cursor) and commits with Enter. Announces EventUITextBox on itself.
// Only one box holds the focus at a time.
#pragma once
#include "editor/UIObject.h"

#include <string>

class UITextBox : public UIObject {
public:
    UITextBox(float sizeX, float sizeY, float x, float y);
    // Gives the focus up if it holds it.
    ~UITextBox() override;

    void attach() override;
    void detach() override;
    void start() override;
    void stop() override;
    void draw() override;
    void onKey(Event event);
    void onChar(Event event);
    // What Enter does: the edited text becomes the box's and is announced; then unfocused.
    void commit();
    void focus();
    void unfocus();
    void insertCursor();
    void removeCursor();
    std::string getText() const { return mText; }
    void setText(const std::string& text);
    // What the label shows (the cursor included while focused).
    const std::string& labelText() const { return mLabel.getText(); }

    // The box that holds the focus, or null.
    static UITextBox* focusedBox() { return sFocused; }

    UIText mLabel;
    bool mFocused = false;
    std::int32_t mDisplayLength = 0;
    std::string mText;
    std::int32_t mCursorIndex = 0;
    bool mCommitted = false;

private:
    void announceBox(std::uint8_t focused, std::uint8_t code, const std::string& text);
    void setLabel(const std::string& text);

    static UITextBox* sFocused;
};

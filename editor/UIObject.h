// The editor's widget toolkit: the base UIObject and the push button, radio button and text
// label built on it (the text box is in UITextBox.h). A widget lives in a UIWindow, which makes,
// owns and drives it; it is drawn in screen space relative to its window. Input widgets watch
// the global Input's key events and announce their own event on themselves.
#pragma once
#include "core/Announcer.h"
#include "core/Event.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimatedSprite;
class FontTexture;
class Graphic;
class Scene;
class UIWindow;

class UIObject : public Announcer, public Observer {
public:
    // Half extents first, then the centre relative to the window.
    UIObject(float sizeX, float sizeY, float x, float y);
    // Deletes the sprite and withdraws every Input subscription of the widget.
    ~UIObject() override;
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

    // The sprite is drawn relative to the window.
    virtual void attach();
    virtual void start() {}
    virtual void stop() {}
    virtual void draw();
    virtual void detach();
    virtual void update() {}

    // Strictly inside the rectangle of the given centre and half extents.
    static bool hitTest(float centreX, float centreY, float halfWidth, float halfHeight, float pointX, float pointY);
    // The pointer strictly inside this widget (its window's position plus its own).
    bool pointerInside() const;
    // The window is visible (or there is none).
    bool windowShown() const;
    // The scene of the window that holds the widget, or null.
    Scene* getScene() const;

    Vector2 mPosition;
    Vector2 mSize;
    std::string mName;
    Graphic* mSprite = nullptr;  // owned
    UIWindow* mWindow = nullptr;
};

// A one-line label in the "Font_Menu" font; mSize scales the texture's pixel size.
class UIText : public UIObject {
public:
    UIText();
    UIText(std::int32_t fontSize, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

    // Opens the font once and renders.
    void start() override;
    void draw() override;
    void setText(const std::string& text);
    const std::string& getText() const;
    // The alpha the label is drawn with (the status line fades through it).
    void setAlpha(float alpha);
    float getAlpha() const;

    std::shared_ptr<FontTexture> mFontTexture;
};

// A push button with a caption. Buttons made by UIWindow::addButton repeat: no event on the
// press, a pressed event on every held frame inside, a released event on the release inside.
class UIButton : public UIObject {
public:
    UIButton(bool repeatWhileHeld, float sizeX, float sizeY, float x, float y);

    void attach() override;
    void detach() override;
    void start() override;
    void stop() override;
    void draw() override;
    void onKey(Event event);
    void setText(const std::string& text);
    // The whole caption, also when the label shows it cut.
    std::string getText() const;
    // Half the size the caption is drawn at (as of the last draw).
    Vector2 labelHalfExtent() const;
    // Half the height of the smallest caption drawn, in screen pixels.
    static constexpr float kReadableHalfHeight = 5.5f;

    Vector2 mLabelOffset;
    Vector2 mLabelScale{1.0f, 1.0f};
    bool mRepeatWhileHeld;
    bool mAnnounceOnPress;
    bool mPressed = false;
    bool mHighlighted = false;  // shown pressed: the palette's current archetype
    UIText mLabel;

private:
    void show(const char* animation);
    // Sizes the label to the button, cutting the shown caption when even a readable size does
    // not fit.
    void fitLabel();
    std::string mCaption;
    std::string mShownCaption;
    void announceButton(std::uint8_t code, std::uint8_t pressed);
};

// A radio button of a named group: clicking one selects it and deselects the group's others
// that live in the same scene.
class UIRadioButton : public UIObject {
public:
    UIRadioButton(const std::string& group, const std::string& value, float sizeX, float sizeY, float x, float y);
    // Leaves its group's list.
    ~UIRadioButton() override;

    void start() override;
    void stop() override;
    void onKey(Event event);
    void select();
    void deselect();
    void setSelected(bool flag);
    void setGroup(const std::string& name);
    std::string getValue() const { return mValue; }
    std::string getGroup() const { return mGroup; }

    // Group name -> members in the order they joined; entries are never removed.
    static std::map<std::string, std::vector<UIRadioButton*>> groups;

    bool mSelected = false;
    std::string mGroup;
    std::string mValue;
};

// The widget sheets: an AnimatedSprite over the named GlobalData texture, cut into columns x 1
// cells, with one single-frame animation per (name, cell), in screen space, showing `shown`.
AnimatedSprite* makeWidgetSheet(const char* textureKey, std::int32_t columns,
                                const std::vector<std::pair<const char*, std::uint32_t>>& animations,
                                const char* shown);
// Shows one of the sheet's animations at once.
void showWidgetFrame(Graphic* sprite, const char* animation);

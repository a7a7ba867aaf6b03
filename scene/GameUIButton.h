// A menu button: an icon, an optional text label, pointer and keyboard selection with a brush
// stroke behind the highlighted label, and a press announced as EventGameUIButton with the
// button's id. A click is seen in the input event and announced at the next update.
#pragma once
#include "scene/GameUIObject.h"
#include "scene/GameUIText.h"

#include <cstdint>
#include <memory>
#include <string>

class AnimatedSprite;
class SoundBase;
struct Event;

class GameUIButton : public GameUIObject {
public:
    GameUIButton(float width, float height, float x, float y);
    ~GameUIButton() override;

    void draw() override;
    // Subscribes to EventKey, starts the label, takes the engine's brush and the press sounds.
    void start() override;
    void stop() override;
    // Announces a pending click; runs the brush stroke while highlighted.
    void update() override;
    bool isMouseOver() override;
    void select() override;
    void deselect() override;
    void highlight() override;
    void unhighlight() override;
    // Announces the press and plays the press sound.
    void activate() override;

    void setLabel(const std::string& text);
    // The label right of the icon, `gap` from it, at the given half height and its own aspect:
    // words beside icons of one size then share one font size (a box per length gave "Yes" a
    // larger one than "No").
    void placeLabelBeside(float halfHeight, float gap);
    // The icon of type 0 to 12 (GlobalData keys); 5 and 6 are the main menu's text buttons.
    void setIconType(std::int32_t type);
    void onInput(Event event);

    std::int32_t mId = 0;               // announced with every press
    GameUIText mLabel;                  // empty text: an icon-only button
    AnimatedSprite* mBrush = nullptr;   // the engine's shared stroke, while started
    bool mUnhighlighted = true;         // the next highlight restarts the stroke (the first one too)
    bool mSelected = false;
    Vector2 mBaseSize;                  // an icon-only button's size when unhighlighted
    Vector2 mLabelScale;                // the label's box in 1/32 of the button's size
    Vector2 mLabelOffset;               // the label's centre relative to the button
    bool mPressPending = false;         // a click waits for the next update
    std::int32_t mIconType = 0;
    std::shared_ptr<SoundBase> mMainMenuPressSound;
    std::shared_ptr<SoundBase> mPauseMenuPressSound;

private:
    bool isIconOnly() const;
    void layoutLabel();
    void announcePress();
    void playPressSound();
};

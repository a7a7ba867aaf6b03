// A value from 0 to 1 with a knob on a bar: held A, D, Left or Right change it by one step per
// frame while it has the keyboard focus, and the pointer drags it. Announces
// EventSliderChanged with each new value and EventSliderReleased when a drag or key ends.
#pragma once
#include "scene/GameUIObject.h"

struct Event;

class GameUISlider : public GameUIObject {
public:
    GameUISlider(float width, float height, float x, float y, float value = 0.0f);
    ~GameUISlider() override;

    // The bar, then the knob.
    void draw() override;
    void start() override;
    void stop() override;
    // Places the knob, follows a drag, and reports keys let go.
    void update() override;
    bool isMouseOver() override;
    void select() override;
    void deselect() override;
    void highlight() override;
    void unhighlight() override;

    void onInput(Event event);

    float mStep = 0.01f;
    bool mFocused = false;
    bool mDragging = false;
    bool mHeldA = false;
    bool mHeldD = false;
    bool mHeldLeft = false;
    bool mHeldRight = false;
    float mValue = 0.0f;
    Sprite* mKnob = nullptr;  // owned

private:
    // The pointer in the scene's world (the slider is drawn there): the virtual-screen pointer
    // divided by the camera zoom, plus the camera position.
    Vector2 pointer() const;
    bool holdsPoint(Vector2 point) const;
    // The value under a pointer x, clamped to 0..1.
    float valueAt(float x) const;
    void setAlpha(float alpha);
    void announceChanged();
    void announceReleased();
};

// The in-game widgets' base: a sprite with a centre and half-extents in the 1280 x 720 virtual
// screen, living in a GameUIWindow. Widgets react to EventKey from gInput and report to the
// owning scene by events announced on themselves; the scene decides which are active, moves
// the keyboard selection and presses the selected one.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

class GameUIWindow;
class Scene;
class Sprite;

class GameUIObject : public Announcer, public Observer {
public:
    // Size (half-extents) and position (centre).
    GameUIObject(float width, float height, float x, float y);
    // Deletes the sprite.
    ~GameUIObject() override;
    GameUIObject(const GameUIObject&) = delete;
    GameUIObject& operator=(const GameUIObject&) = delete;

    // The sprite at position, scaled to size.
    virtual void draw();
    virtual void initialize() {}
    // Subscribes to input (buttons, sliders) or builds the text texture (texts).
    virtual void start() {}
    virtual void stop() {}
    virtual void update() {}
    // Whether the pointer is over the widget.
    virtual bool isMouseOver() { return false; }
    // Keyboard selection, moved by the owning scene.
    virtual void select() {}
    virtual void deselect() {}
    virtual void highlight() {}
    virtual void unhighlight() {}
    // Presses the widget (buttons announce EventGameUIButton).
    virtual void activate() {}

    bool mActive = false;                  // reacts to the pointer and keys only while set
    Sprite* mSprite = nullptr;             // owned: icon, text or slider bar
    GameUIWindow* mParentWindow = nullptr;
    Scene* mScene = nullptr;               // the window's scene when the widget was added
    Vector2 position;
    Vector2 size;
};

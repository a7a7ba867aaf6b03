// An editor panel: a screen-space rectangle with the "UI_Background" picture holding editor
// widgets in a list. It is an Entity for its position, visibility, graphic and scene; the
// owner drives it through the entity hooks, which it forwards to its widgets. A draggable
// window follows the pointer while the left button, pressed on its free area, is held.
#pragma once
#include "editor/UIObject.h"
#include "scene/Entity.h"

#include <vector>

class Sprite;
class UITextBox;

class UIWindow : public Entity {
public:
    static constexpr const char* kClassName = "UIWindow";

    UIWindow(float halfWidth, float halfHeight, float x, float y);
    // Deletes every widget and withdraws the window's own subscription.
    ~UIWindow() override;

    UIWindow* clone() const override;
    const char* className() const override { return kClassName; }

    void registerWithScene() override;
    void unregisterFromScene() override;
    void start() override;
    void stop() override;
    void update() override;
    void draw() override;

    UIText* addText();
    UIButton* addButton(float x, float y, float halfWidth, float halfHeight);
    UITextBox* addTextBox(float x, float y, float halfWidth, float halfHeight);
    UIRadioButton* addRadioButton(const std::string& value, const std::string& group);

    void setDraggable();
    // Stops and deletes every widget.
    void clearChildren();
    void onMouse(Event event);
    // The pointer (virtual screen) within the window's rectangle, borders included.
    bool containsPointer() const;

    Vector2 mSize;
    bool mDraggable = false;
    bool mDragging = false;
    std::vector<UIObject*> mChildren;  // owned, in the order added
    Sprite* mBackground = nullptr;     // also the entity's graphic

private:
    template <class Widget>
    Widget* adopt(Widget* widget);
    bool sceneIsCurrent() const;
};

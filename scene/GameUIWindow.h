// A panel of the in-game menus: a background picture (a scroll that rolls open and shut, a
// confirmation frame, a how-to-play page, the credits, the level-complete banner) with widgets
// on it. It is an Entity, but scenes hold their windows as members, give each its scene and
// call its hooks themselves. The window owns its background and its widgets.
#pragma once
#include "scene/Entity.h"
#include "scene/GameUIObject.h"
#include "scene/GameUIText.h"
#include "scene/Scene.h"

#include <cstdint>
#include <type_traits>
#include <vector>

class GameUIWindow : public Entity {
public:
    static constexpr const char* kClassName = "GameUIWindow";

    // Size (half-extents), centre, background kind 0 to 10, and whether widgets show.
    GameUIWindow(float width, float height, float x, float y, std::uint32_t kind, bool widgetsVisible);
    // Deletes every widget, then the background.
    ~GameUIWindow() override;

    GameUIWindow* clone() const override;
    const char* className() const override;

    // Starts and stops the buttons and sliders (texts are not started here).
    void start() override;
    void stop() override;
    // Drops a finished opening's subscription, advances the background, updates the widgets
    // while they show.
    void update() override;
    // The background for the window's kind, loaded, at the window's size and place.
    void loadGraphics() override;
    // The background, then (while they show) the buttons and sliders, then the texts.
    void draw() override;
    // The background alone: the window under a question, whose widgets would peek out around it.
    void drawBackground();

    // Creates a widget (GameUIText, GameUIButton or GameUISlider) owned by the window: texts
    // join mTexts, the others mObjects; started at once when the window's scene is current.
    template <class Widget>
    Widget* addObject(float width, float height, float x, float y);

    // Plays "Opening"; when it ends the window and its widgets show.
    void open();
    // Plays "Closing"; the widgets hide at once, the window when it ends.
    void close();
    void onOpened(Event event);
    void onClosed(Event event);
    // The how-to-play page for the gamepad or for touch, as the gamepad's state says.
    void updateHowToPlayImage();

    // The menus' keyboard and pointer selection over mObjects, kept by the owning scene in
    // `index`. The pointer's widget is selected and becomes the index (true when it changed),
    // the others but the index are deselected; `pointerOver` tells whether the pointer was over
    // one, and without one the index is highlighted.
    bool followPointer(std::uint32_t& index, bool& pointerOver);
    // One step forward (+1) or back (-1), wrapping; nothing without widgets (wrapping back from
    // an empty list gave the largest index).
    void moveSelection(std::uint32_t& index, int step) const;

    float mWidth;
    float mHeight;
    Vector2 mSize;                         // the background's scale
    bool visible;                          // the widgets are updated and drawn only while set
    bool mPendingUnsubscribe = false;      // an opening has ended; drop the subscription
    std::uint32_t mWindowKind;
    std::vector<GameUIObject*> mObjects;   // buttons and sliders, owned, in the order added
    std::vector<GameUIObject*> mTexts;     // texts, owned, in the order added

private:
    // While the widgets show: `hook` on the buttons and sliders, then on the texts.
    void forEachShownWidget(void (GameUIObject::*hook)());
    // A new background from the GlobalData key, animated or still, at the window's place.
    void setBackground(const char* key, bool animated);
};

template <class Widget>
Widget* GameUIWindow::addObject(float width, float height, float x, float y) {
    static_assert(std::is_base_of_v<GameUIObject, Widget>, "windows hold widgets");
    auto* widget = new Widget(width, height, x, y);
    widget->mParentWindow = this;
    widget->mScene = scene;
    widget->initialize();
    if (scene && scene->isCurrent())
        widget->start();
    if constexpr (std::is_same_v<Widget, GameUIText>)
        mTexts.push_back(widget);
    else
        mObjects.push_back(widget);
    return widget;
}

/*
 * Shows a background picture with widgets on it and ties the widgets' visibility to the
 * background's animation. The scene loads the graphics first, then calls update() and draw(),
 * which treat the background and the widgets separately: `visible` gates only the widgets. open()
 * and close() start a clip and subscribe to its end. The end event reaches onOpened() or
 * onClosed(), which set the flags, and the next update() drops an opening's subscription.
 * followPointer() and moveSelection() keep no state of their own and work on the index the caller
 * passes in.
 */
#include "scene/GameUIWindow.h"

#include "core/Input.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

namespace {

struct Background {
    const char* key;
    bool animated;
};

} // namespace

GameUIWindow::GameUIWindow(float width, float height, float x, float y, std::uint32_t kind, bool widgetsVisible)
    : mWidth(width), mHeight(height), mSize(width, height), visible(widgetsVisible), mWindowKind(kind) {
    position = Vector2(x, y);
}

GameUIWindow::~GameUIWindow() {
    for (GameUIObject* widget : mObjects)
        delete widget;
    for (GameUIObject* widget : mTexts)
        delete widget;
}

GameUIWindow* GameUIWindow::clone() const {
    // The copy gets size, place, kind and the current `visible` flag, but no widgets and no
    // background; it needs its own loadGraphics() and addObject() calls.
    return new GameUIWindow(mWidth, mHeight, position.x, position.y, mWindowKind, visible);
}

const char* GameUIWindow::className() const {
    return kClassName;
}

void GameUIWindow::start() {
    for (GameUIObject* widget : mObjects)
        widget->start();
}

void GameUIWindow::stop() {
    for (GameUIObject* widget : mObjects)
        widget->stop();
}

void GameUIWindow::update() {
    // onOpened() only sets the flag. The subscription is dropped here, outside the event callback
    // and before the background advances again and could report another end.
    if (mPendingUnsubscribe) {
        if (auto* background = dynamic_cast<AnimatedSprite*>(graphic))
            background->unsubscribe(EventAnimationEnded, this);
        mPendingUnsubscribe = false;
    }
    if (graphic)
        graphic->update();
    forEachShownWidget(&GameUIObject::update);
}

void GameUIWindow::forEachShownWidget(void (GameUIObject::*hook)()) {
    // Only widgets stop here. The background is still updated and drawn, so the closing clip can
    // play on after close() has cleared `visible`.
    if (!visible)
        return;
    for (GameUIObject* widget : mObjects)
        (widget->*hook)();
    for (GameUIObject* widget : mTexts)
        (widget->*hook)();
}

void GameUIWindow::setBackground(const char* key, bool animated) {
    std::shared_ptr<Texture> texture = getTexture(getGlobalFile(key), true);
    Sprite* background = animated ? new AnimatedSprite(texture, SquareMesh, basicShader, true)
                                  : new Sprite(texture, SquareMesh, basicShader);
    // The window is drawn by its scene directly, not as an owned graphic of a listed entity,
    // so the background's position is absolute.
    delete graphic;
    graphic = background;
    background->load();
    // Size and centre are copied once, and this class does not refresh them when the window's own
    // values change later.
    background->scale = mSize;
    background->position = position;
}

void GameUIWindow::loadGraphics() {
    const char* howToPlay = gInput.mGamepadConnected ? "MainMenu_HTP_GP" : "MainMenu_HTP_T";
    // Indexed by mWindowKind, so the order is fixed: kind 0 is the scroll, kind 10 the
    // level-complete banner. The flag also decides whether open() and close() have a clip to play.
    const Background kinds[] = {
        {"PauseMenu_Scroll", true},     {"PauseMenu_Confirmation", false}, {"PauseMenu_HowToPlay", true},
        {howToPlay, false},             {"MainMenu_Credits", false},       {"PauseMenu_NICEBG", false},
        {"MainMenu_Background", false}, {"MainMenu_Background", false},    {"MainMenu_Background", false},
        {"MainMenu_Background", false}, {"LvlComplete", true},
    };
    if (mWindowKind >= std::size(kinds))
        return;
    setBackground(kinds[mWindowKind].key, kinds[mWindowKind].animated);
}

void GameUIWindow::draw() {
    drawBackground();
    forEachShownWidget(&GameUIObject::draw);
}

void GameUIWindow::drawBackground() {
    if (graphic)
        graphic->draw();
}

void GameUIWindow::open() {
    auto* background = dynamic_cast<AnimatedSprite*>(graphic);
    if (!background)
        return;
    // The update comes before the subscription, so nothing it raises reaches onOpened().
    background->playAnimation("Opening", 0);
    background->update();
    background->subscribe(EventAnimationEnded, this, &GameUIWindow::onOpened);
}

void GameUIWindow::close() {
    auto* background = dynamic_cast<AnimatedSprite*>(graphic);
    // Cleared before the background is checked, so a window with a still picture also hides its
    // widgets.
    visible = false;
    if (!background)
        return;
    background->playAnimation("Closing", 0);
    background->subscribe(EventAnimationEnded, this, &GameUIWindow::onClosed);
}

void GameUIWindow::onOpened(Event event) {
    if (event.animationEnded.wrapped != 0)
        return;
    isVisible = true;
    visible = true;
    mPendingUnsubscribe = true;
}

void GameUIWindow::onClosed(Event event) {
    if (event.animationEnded.wrapped != 0)
        return;
    isVisible = false;
    visible = false;
    mPendingUnsubscribe = false;
}

void GameUIWindow::updateHowToPlayImage() {
    setBackground(gInput.mGamepadConnected ? "MainMenu_HTP_GP" : "MainMenu_HTP_T", false);
}

bool GameUIWindow::followPointer(std::uint32_t& index, bool& pointerOver) {
    bool changed = false;
    for (std::size_t i = 0; i < mObjects.size(); ++i) {
        // The index moves during the loop: with index 2 and the pointer over widget 0, widget 0
        // becomes the index and widget 2 is then deselected. pointerOver is never reset here, so
        // the caller must pass it as false.
        if (mObjects[i]->isMouseOver()) {
            mObjects[i]->select();
            if (index != i) {
                index = static_cast<std::uint32_t>(i);
                changed = true;
            }
            pointerOver = true;
        } else if (i != index) {
            mObjects[i]->deselect();
        }
    }
    // The bound also covers an empty list.
    if (!pointerOver && index < mObjects.size())
        mObjects[index]->highlight();
    return changed;
}

void GameUIWindow::moveSelection(std::uint32_t& index, int step) const {
    if (mObjects.empty())
        return;
    const auto count = static_cast<std::uint32_t>(mObjects.size());
    // Only the sign of the step counts. With three widgets, forward from 2 gives 0 and back from 0
    // gives 2.
    if (step > 0)
        index = index + 1 < count ? index + 1 : 0;
    else
        index = index >= 1 ? index - 1 : count - 1;
}

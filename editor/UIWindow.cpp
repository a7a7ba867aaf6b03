/*
 * Draws the panel's background, owns the widgets made by its add methods and passes the entity
 * hooks on to them in the order they were added. adopt links a new widget to the window, attaches
 * it and starts it at once if the scene is current; otherwise the window's start does so later.
 * Dragging is split in two: onMouse only sets or clears mDragging, and update moves the window by
 * the pointer's last step.
 */
#include "editor/UIWindow.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "editor/UITextBox.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "scene/Scene.h"

#include <cmath>

UIWindow::UIWindow(float halfWidth, float halfHeight, float x, float y) : mSize(halfWidth, halfHeight) {
    position = Vector2(x, y);
    isQuillrun = false;
    mBackground = new Sprite(getTexture(getGlobalFile("UI_Background"), true), SquareMesh, basicShader);
    mBackground->scale = mSize;
    mBackground->mScreenSpace = true;
    setGraphic(mBackground);
    mBackground->mOwner = this;
}

UIWindow::~UIWindow() {
    // Widgets are deleted without stop, since the UIObject destructor withdraws their Input
    // subscriptions.
    for (UIObject* child : mChildren)
        delete child;
    mChildren.clear();
    gInput.unsubscribe(EventKey, this);
}

UIWindow* UIWindow::clone() const {
    // Only the rectangle is carried over: the new window has no widgets and is not draggable.
    return new UIWindow(mSize.x, mSize.y, position.x, position.y);
}

bool UIWindow::sceneIsCurrent() const {
    return scene && scene->isCurrent();
}

void UIWindow::registerWithScene() {
    for (UIObject* child : mChildren)
        child->attach();
}

void UIWindow::unregisterFromScene() {
    for (UIObject* child : mChildren)
        child->detach();
}

void UIWindow::start() {
    for (UIObject* child : mChildren)
        child->start();
    if (mDraggable) {
        // Never twice: a start without a stop in between must not deliver each press twice.
        gInput.unsubscribe(EventKey, this);
        gInput.subscribe(EventKey, this, &UIWindow::onMouse);
    }
}

void UIWindow::stop() {
    for (UIObject* child : mChildren)
        child->stop();
    gInput.unsubscribe(EventKey, this);
    // Cleared so that a drag cut short by stop does not resume after the next start.
    mDragging = false;
}

void UIWindow::update() {
    // A copy: a widget's update may rebuild the panel.
    const std::vector<UIObject*> children = mChildren;
    for (UIObject* child : children)
        child->update();
    if (mDraggable && mDragging && isVisible) {
        position.x += gInput.mPointer.x - gInput.mPreviousPointer.x;
        // The pointer's y runs opposite to the window's: a step of (4, 3) moves the window by (4,
        // -3).
        position.y -= gInput.mPointer.y - gInput.mPreviousPointer.y;
    }
}

void UIWindow::draw() {
    if (isVisible && mBackground) {
        // mSize is public and may have changed since the last draw, so the scale is taken from it
        // again.
        mBackground->scale = mSize;
        mBackground->mScreenSpace = true;
        mBackground->draw();
    }
    for (UIObject* child : mChildren)
        child->draw();
}

template <class Widget>
Widget* UIWindow::adopt(Widget* widget) {
    // Set before attach, because a widget may read it there: UITextBox passes it on to its label.
    widget->mWindow = this;
    widget->attach();
    if (sceneIsCurrent())
        widget->start();
    mChildren.push_back(widget);
    return widget;
}

UIText* UIWindow::addText() {
    return adopt(new UIText());
}

UIButton* UIWindow::addButton(float x, float y, float halfWidth, float halfHeight) {
    // The constructor takes the half extents first, the reverse of this method's order.
    return adopt(new UIButton(true, halfWidth, halfHeight, x, y));
}

UITextBox* UIWindow::addTextBox(float x, float y, float halfWidth, float halfHeight) {
    return adopt(new UITextBox(halfWidth, halfHeight, x, y));
}

UIRadioButton* UIWindow::addRadioButton(const std::string& value, const std::string& group) {
    // The radio button starts at the window's centre; the caller places it through mPosition.
    return adopt(new UIRadioButton(group, value, 12.0f, 12.0f, 0.0f, 0.0f));
}

void UIWindow::setDraggable() {
    // Outside the current scene only the flag is set, and start subscribes later. Testing the old
    // flag avoids a second subscription.
    if (!mDraggable && sceneIsCurrent())
        gInput.subscribe(EventKey, this, &UIWindow::onMouse);
    mDraggable = true;
}

void UIWindow::clearChildren() {
    for (UIObject* child : mChildren) {
        child->stop();
        delete child;
    }
    mChildren.clear();
}

bool UIWindow::containsPointer() const {
    const Vector2 pointer = gInput.getMouseWorldPosition();
    const Vector2 origin = mBackground ? mBackground->origin : Vector2();
    return std::fabs(pointer.x - (position.x - origin.x)) <= mSize.x &&
           std::fabs(pointer.y - (position.y - origin.y)) <= mSize.y;
}

void UIWindow::onMouse(Event event) {
    if (!mDraggable)
        return;
    if (!isVisible) {
        mDragging = false;
        return;
    }
    if (event.key.code != 1)
        return;
    // Handled before the rectangle test, so a release outside the window also ends the drag.
    if (event.key.status == KeyReleased) {
        mDragging = false;
        return;
    }
    if (event.key.status != KeyPressed)
        return;
    if (!containsPointer()) {
        mDragging = false;
        return;
    }
    const Vector2 pointer = gInput.getMouseWorldPosition();
    // A press on a widget belongs to that widget and starts no drag. For a UIText, mSize is a
    // scale and not an extent, so at 0.5 it blocks only half a unit each way and the window can be
    // dragged by most of its caption.
    for (const UIObject* child : mChildren) {
        const Vector2 origin = child->mSprite ? child->mSprite->origin : Vector2();
        const Vector2 centre = position + child->mPosition - origin;
        if (std::fabs(pointer.x - centre.x) <= child->mSize.x && std::fabs(pointer.y - centre.y) <= child->mSize.y)
            return;
    }
    mDragging = true;
}

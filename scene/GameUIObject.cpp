/*
 * Draws a widget's sprite at the widget's current position and size, and deletes it with the
 * widget.
 */
#include "scene/GameUIObject.h"

#include "graphics/Sprite.h"

GameUIObject::GameUIObject(float width, float height, float x, float y) : position(x, y), size(width, height) {}

GameUIObject::~GameUIObject() {
    delete mSprite;
}

void GameUIObject::draw() {
    if (!mSprite)
        return;
    mSprite->position = position;
    mSprite->scale = size;
    mSprite->draw();
}

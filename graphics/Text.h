// A ready-made line of text for the debug overlays: a FontTexture in the menu font (20 points,
// blended) and a screen-space Sprite that draws it at its pixel size. Users set the text and
// render it through getFontTexture, and place it by the sprite's position.
#pragma once
#include <memory>

class FontTexture;
class Sprite;

class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    virtual ~Text();

    // Makes the font texture and the sprite, once; renders nothing.
    bool initialize();
    std::shared_ptr<FontTexture> getFontTexture() const { return fontTexture; }
    Sprite* getSprite() const { return sprite; }
    // Sizes the sprite to the text's pixels, then draws it.
    void draw();

    bool initialised = false;
    Sprite* sprite = nullptr;                   // owned
    std::shared_ptr<FontTexture> fontTexture;
};

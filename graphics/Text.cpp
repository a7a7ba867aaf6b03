/*
 * Creates the font texture and its sprite once, then reads the texture's size afresh at each draw,
 * so a changed size shows at the next one.
 */
#include "graphics/Text.h"

#include "data/GlobalData.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"

Text::~Text() {
    delete sprite;
}

bool Text::initialize() {
    if (initialised)
        return true;
    fontTexture = std::make_shared<FontTexture>(20, 2, getGlobalFile("Font_Menu"));
    fontTexture->loadFont();
    sprite = new Sprite(fontTexture, SquareMesh, basicShader);
    sprite->mScreenSpace = true;
    initialised = true;
    return true;
}

void Text::draw() {
    if (!sprite || !fontTexture)
        return;
    const int w = fontTexture->width;
    const int h = fontTexture->height;
    // Half of each side, rounded up: a width of 101 gives 101 - 50 = 51.
    sprite->scale = Vector2{w - w / 2, h - h / 2};
    sprite->draw();
}

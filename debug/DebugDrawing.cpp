/*
 * Builds and draws the background sprites and texts of the debug tools. The make functions return
 * objects the caller must delete, and the text's font is reopened at the requested size. Callers
 * ask canDraw before drawing, since rendering needs a current GL context.
 */
#include "debug/DebugDrawing.h"

#include "data/GlobalData.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "platform/NativeWindow.h"

#include <charconv>
#include <cmath>

namespace debugdraw {

Sprite* makeBackground(Vector2 halfExtents) {
    auto* background = new Sprite(getTexture(getGlobalFile("DebugConsole_BG"), true), SquareMesh, basicShader);
    background->mScreenSpace = true;
    background->scale = halfExtents;
    return background;
}

Text* makeText(int fontSize) {
    auto* text = new Text();
    text->initialize();
    if (FontTexture* font = text->getFontTexture().get()) {
        font->fontSize = fontSize;
        font->font = nullptr;
        font->loaded = false;
        font->loadFont();
    }
    return text;
}

bool canDraw() {
    return platform::isGLContextCurrent();
}

void drawBackground(Sprite* background) {
    if (background && background->texture && background->texture->loaded)
        background->draw();
}

// The sprite is placed by its centre, so half the size is added, rounded up to stay on whole
// units: a 101 x 20 text at (10, 100) is centred on (61, 90).
void drawTextFrom(Text& text, Vector2 topLeft) {
    FontTexture* font = text.getFontTexture().get();
    if (!font || !font->renderText() || !text.getSprite())
        return;
    const int w = font->width;
    const int h = font->height;
    text.getSprite()->position = Vector2(topLeft.x + static_cast<float>(w - w / 2), topLeft.y - static_cast<float>(h - h / 2));
    text.draw();
}

// 59.938 gives "59.94". Infinity and NaN count as 0, and a number too long for the buffer, such as
// 1e70, gives "0.00".
std::string fixed2(double value) {
    if (!std::isfinite(value))
        value = 0.0;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

} // namespace debugdraw

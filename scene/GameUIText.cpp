/*
 * Shows a line of text by rendering it into a font texture that the sprite shares, so new text
 * needs no new sprite. The picture changes only on render, which start and setText call. Drawing
 * fits it into the widget's box by its aspect.
 */
#include "scene/GameUIText.h"

#include "data/GlobalData.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <algorithm>

GameUIText::GameUIText(float width, float height, float x, float y)
    : GameUIObject(width, height, x, y),
      mFontTexture(std::make_shared<FontTexture>(64, 2, getGlobalFile("Font_Menu"))) {
    mFontTexture->loadFont();
    mFontTexture->color = Color{0, 0, 0, 255};
    mSprite = new Sprite(mFontTexture, SquareMesh, basicShader);
}

void GameUIText::start() {
    mFontTexture->loadFont();
    render();
}

void GameUIText::setText(const std::string& text) {
    mFontTexture->setText(text);
    // Without a font the text is only stored, and the render in start picks it up.
    if (mFontTexture->font)
        render();
}

const std::string& GameUIText::text() const {
    return mFontTexture->text;
}

// Stores the colour without redrawing; call render afterwards.
void GameUIText::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    mFontTexture->color = Color{red, green, blue, alpha};
}

void GameUIText::render() {
    mFontTexture->renderText();
}

void GameUIText::keepSizeOf(const std::string& sample) {
    // Uses the same font settings as the constructor, or the measured aspect would not match.
    FontTexture measure(64, 2, getGlobalFile("Font_Menu"));
    measure.loadFont();
    measure.setText(sample);
    measure.renderText();
    mSampleAspect = measure.height > 0 ? static_cast<float>(measure.width) / static_cast<float>(measure.height) : 0.0f;
}

void GameUIText::draw() {
    if (!mSprite)
        return;
    mSprite->position = position;
    Vector2 scale = fitToAspect(mFontTexture.get(), size);
    if (mSampleAspect > 0.0f) {
        // In a 200 by 40 box a sample of aspect 10 limits the height to 20, for shorter words too.
        const float height = std::min(size.y, size.x / mSampleAspect);
        scale = fitToAspect(mFontTexture.get(), Vector2(size.x, height));
    }
    mSprite->scale = scale;
    mSprite->draw();
}

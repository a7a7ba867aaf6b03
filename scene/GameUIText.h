// A line of text in a window, rendered by its own font texture in the "Font_Menu" font and
// drawn as large as fits the widget's box, centred in it, at the text's own aspect. The caller
// sets the text.
#pragma once
#include "scene/GameUIObject.h"

#include <memory>
#include <string>

class FontTexture;

class GameUIText : public GameUIObject {
public:
    GameUIText(float width, float height, float x, float y);

    // Opens the font and renders the text.
    void start() override;
    // Sets the text and renders it at once when the font is open.
    void setText(const std::string& text);
    const std::string& text() const;
    // The text colour as bytes (red, green, blue, alpha); rendered at the next render.
    void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void render();
    // Texts that change (a count) keep one size: the size the sample, as long as any of them,
    // takes in the box; a longer text still shrinks to fit.
    void keepSizeOf(const std::string& sample);
    // The text at its own aspect, as large as the box allows.
    void draw() override;

    std::shared_ptr<FontTexture> mFontTexture;
    float mSampleAspect = 0.0f;  // width over height of the size sample; 0: fitted per text
};

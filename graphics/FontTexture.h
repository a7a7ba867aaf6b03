// A Texture whose pixels are one text rendered by SDL2_ttf in a font file at a point size:
// render mode 0 solid, 1 shaded (on bgColor), 2 blended and wrapped at wrapLength pixels.
// The owner sets the text, renders it and draws it with a Sprite sized from width and height.
#pragma once
#include "core/MathTypes.h"
#include "graphics/Texture.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <string>

class FontTexture : public Texture {
public:
    static constexpr const char* kClassName = "FontTexture";

    FontTexture(std::int32_t size, std::int32_t mode, std::string fontFile);
    ~FontTexture() override;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    const char* className() const override { return kClassName; }

    void setText(std::string newText) { text = std::move(newText); }
    // Opens the font once through the font cache; false without the engine or the library.
    bool loadFont();
    // Renders the text (" " when empty) into a new GL texture; the old one is deleted. When
    // text, font, colours, wrap and mode are those of the texture already made, it is kept.
    // While uploads wait (the start-up's screens) the text is sized at once (one blended line only
    // measured, others rendered), and its pixels are made and go up later (uploadWaitingTextures,
    // or its first bind).
    bool renderText();
    void uploadIfWaiting() override;
    // The text's pixel width as one line; false, with the library's error text, when it cannot
    // be measured (no font).
    bool measureLine(int& lineWidth, std::string& error) const;

    std::string text;
    std::int32_t fontSize = 0;
    std::int32_t fontStyle = 0;               // stored only; rendering does not apply it
    Color color{255, 255, 255, 0};
    Color bgColor{125, 125, 125, 0};
    std::int32_t wrapLength = 0;
    std::int32_t renderMode = 0;
    SDL_Surface* surface = nullptr;           // only during a render
    TTF_Font* font = nullptr;                 // owned by the font cache

private:
    // What the current GL texture shows. Labels render every frame; without this each frame
    // made, uploaded and deleted a texture for the same pixels.
    struct Rendered {
        std::string text;
        TTF_Font* font = nullptr;
        Color color;
        Color bgColor;
        std::int32_t wrapLength = 0;
        std::int32_t renderMode = -1;
    };
    bool showsCurrentText() const;
    void dropWaitingPixels();
    // Measured only: rendered (as `rendered` says) at the upload.
    bool renderWaits() const { return uploadWaiting() && !mWaitingPixels; }
    // The text as `what` says, printing the library's error when it cannot be rendered.
    static SDL_Surface* rasterise(const Rendered& what);
    Rendered rendered;
    SDL_Surface* mWaitingPixels = nullptr;  // rendered, not uploaded yet
};

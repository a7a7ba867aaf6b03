/*
 * Turns a text into a GL texture through SDL_ttf, at once or deferred. loadFont must succeed
 * before renderText, which leaves an up-to-date texture alone. While uploads wait, renderText
 * either keeps a rendered surface in mWaitingPixels or, for one blended line, only measures it;
 * uploadIfWaiting then finishes the job. The snapshot `rendered` ties the two together: it tells
 * whether the text changed and what a measured line is rendered from.
 */
#include "graphics/FontTexture.h"

#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/SurfaceUpload.h"

#include <GL/glew.h>
#include <SDL_error.h>

#include <cstdio>
#include <utility>

namespace {

// Stored colours carry an alpha byte of 0 and were drawn opaque, since the text's opacity came
// from its glyphs alone; this library applies the alpha, so 0 is read as opaque.
SDL_Color visible(const Color& color) {
    return SDL_Color{color.r, color.g, color.b, color.a == 0 ? std::uint8_t{255} : color.a};
}

} // namespace

FontTexture::FontTexture(std::int32_t size, std::int32_t mode, std::string fontFile)
    : Texture(std::move(fontFile)), fontSize(size), renderMode(mode) {}

FontTexture::~FontTexture() {
    if (surface)
        SDL_FreeSurface(surface);
    surface = nullptr;
    dropWaitingPixels();
}

void FontTexture::dropWaitingPixels() {
    stopWaitingForUpload();
    if (mWaitingPixels)
        SDL_FreeSurface(mWaitingPixels);
    mWaitingPixels = nullptr;
}

const PropertyTable& FontTexture::properties() {
    static const PropertyTable table = mergeProperties(Texture::properties(), {
        propertyRow<&FontTexture::text>("text"),
        propertyRow<&FontTexture::fontSize>("fontSize"),
        propertyRow<&FontTexture::fontStyle>("fontStyle"),
        propertyRow<&FontTexture::color>("color"),
        propertyRow<&FontTexture::bgColor>("bgColor"),
        propertyRow<&FontTexture::wrapLength>("wrapLength"),
        propertyRow<&FontTexture::renderMode>("renderMode"),
    });
    return table;
}

bool FontTexture::loadFont() {
    if (!graphicsReady())
        return false;
    // The font is looked up once: a later change of fontSize has no effect here while loaded is
    // set.
    if (loaded)
        return true;
    if (TTF_WasInit() == 0)
        return false;
    font = getFont(filename, fontSize);
    if (!font)
        return false;
    loaded = true;
    return true;
}

bool FontTexture::showsCurrentText() const {
    auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Equal settings count only while there is a texture or a waiting upload; after a failed
    // upload there is neither, so the text is rendered again.
    return (textureName != 0 || mWaitingPixels || renderWaits()) && rendered.font == font && rendered.renderMode == renderMode &&
           rendered.wrapLength == wrapLength && same(rendered.color, color) && same(rendered.bgColor, bgColor) &&
           rendered.text == text;
}

bool FontTexture::measureLine(int& lineWidth, std::string& error) const {
    lineWidth = 0;
    if (!font) {
        error = "no font loaded";
        return false;
    }
    int lineHeight = 0;
    if (TTF_SizeText(font, text.c_str(), &lineWidth, &lineHeight) != 0) {
        lineWidth = 0;
        error = SDL_GetError();
        return false;
    }
    return true;
}

SDL_Surface* FontTexture::rasterise(const Rendered& what) {
    const char* line = what.text.empty() ? " " : what.text.c_str();
    SDL_Surface* made = nullptr;
    switch (what.renderMode) {
    case 0: made = TTF_RenderText_Solid(what.font, line, visible(what.color)); break;
    case 1: made = TTF_RenderText_Shaded(what.font, line, visible(what.color), visible(what.bgColor)); break;
    case 2:
        // A negative wrapLength is passed as 0, since the cast alone would turn -1 into
        // 4294967295.
        made = TTF_RenderText_Blended_Wrapped(what.font, line, visible(what.color),
                                              static_cast<Uint32>(what.wrapLength > 0 ? what.wrapLength : 0));
        break;
    // Sets a reason of its own, so that the print below does not show an older error.
    default: SDL_SetError("render mode %d is not 0, 1 or 2", static_cast<int>(what.renderMode)); break;
    }
    if (!made)
        std::printf("TTF_OpenFont: %s\n", SDL_GetError());
    return made;
}

bool FontTexture::renderText() {
    if (!font)
        return false;
    if (showsCurrentText())
        return true;
    const Rendered now{text, font, color, bgColor, wrapLength, renderMode};
    // One blended line, unwrapped, is as large as the font measures it: while uploads wait it is
    // only measured, and rendered when it goes up.
    int lineWidth = 0, lineHeight = 0;
    // A newline or a positive wrapLength can give several lines, whose size TTF_SizeText does not
    // tell, so such text is rendered below even while uploads wait.
    if (uploadsWait() && renderMode == 2 && wrapLength <= 0 && text.find('\n') == std::string::npos &&
        TTF_SizeText(font, text.empty() ? " " : text.c_str(), &lineWidth, &lineHeight) == 0 && lineWidth > 0) {
        releaseTextureName();
        dropWaitingPixels();
        width = lineWidth;
        height = lineHeight;
        pixelsVersion = nextPixelsVersion();
        waitWithUpload();
        // With no surface kept, this snapshot is all the later render has to go by; changes to
        // text or color before the upload do not reach it.
        rendered = now;
        return true;
    }
    surface = rasterise(now);
    // Nothing has been released yet, so a failed render leaves the previous texture and its size
    // in place.
    if (!surface)
        return false;
    width = surface->w;
    height = surface->h;
    releaseTextureName();
    dropWaitingPixels();
    pixelsVersion = nextPixelsVersion();
    if (uploadsWait()) {
        // Ownership moves to mWaitingPixels; surface is cleared so that the destructor does not
        // free the same pixels twice.
        mWaitingPixels = surface;
        surface = nullptr;
        waitWithUpload();
        rendered = now;
        return true;
    }
    textureName = uploadSurfaceAsTexture(surface, GL_CLAMP_TO_BORDER);
    SDL_FreeSurface(surface);
    surface = nullptr;
    if (textureName == 0)
        return false;
    rendered = now;
    return true;
}

void FontTexture::uploadIfWaiting() {
    if (!(mWaitingPixels || renderWaits()) || !graphicsReady())
        return;
    // Chosen before the two resets below, because renderWaits depends on both the waiting state
    // and mWaitingPixels.
    SDL_Surface* pixels = renderWaits() ? rasterise(rendered) : mWaitingPixels;
    mWaitingPixels = nullptr;
    stopWaitingForUpload();
    if (pixels) {
        // The surface's real size replaces the one measured earlier.
        width = pixels->w;
        height = pixels->h;
        textureName = uploadSurfaceAsTexture(pixels, GL_CLAMP_TO_BORDER);
        SDL_FreeSurface(pixels);
    }
    pixelsVersion = nextPixelsVersion();
    // A failed render or upload renders the text again at its next render.
    if (textureName == 0)
        rendered = Rendered{};
}

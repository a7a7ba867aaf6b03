#include "graphics/Texture.h"

#include "graphics/RenderState.h"
#include "graphics/SurfaceUpload.h"

#include <GL/glew.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

std::uint32_t uploadSurfaceAsTexture(SDL_Surface* surface, std::int32_t wrapMode) {
    // Images and text surfaces come in many layouts (one byte per pixel from palette images and
    // solid or shaded text, BGRA from blended text); uploading them as they are drew wrong
    // colours and read past the pixels.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    // The new texture is bound on the active unit now, whatever the record said.
    gLastBoundTexture = nullptr;
    return name;
}

Texture::Texture(std::string file) : filename(std::move(file)) {}

Texture::~Texture() {
    releaseTextureName();
}

void Texture::releaseTextureName() {
    if (gLastBoundTexture == this)
        gLastBoundTexture = nullptr;
    if (textureName != 0 && graphicsReady())
        glDeleteTextures(1, &textureName);
    textureName = 0;
    mAlphaTexels.clear();
    mShownTexels.clear();
}

const PropertyTable& Texture::properties() {
    static const PropertyTable table = {propertyRow<&Texture::filename>("filename")};
    return table;
}

bool Texture::load() {
    if (!graphicsReady())
        return false;
    if (loaded)
        return true;
    std::string path = filename;
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "dds") == 0)
        path.replace(path.size() - 3, 3, "png");
    textureName = loadImage(path);
    loaded = textureName != 0;
    return loaded;
}

std::uint32_t Texture::loadImage(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        std::fprintf(stderr, "Texture loading failed for texture: %s\n", path.c_str());
        return 0;
    }
    width = surface->w;
    height = surface->h;
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const GLint wrap = lower.find("particle") != std::string::npos ? GL_REPEAT : GL_MIRRORED_REPEAT;
    const std::uint32_t name = uploadSurfaceAsTexture(surface, wrap);
    SDL_FreeSurface(surface);
    if (name == 0)
        std::fprintf(stderr, "Texture loading failed for texture: %s\n", path.c_str());
    return name;
}

Vector2 fitToAspect(const Texture* texture, Vector2 box) {
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return box;
    const float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
    if (box.x >= box.y * aspect)
        return Vector2(box.y * aspect, box.y);
    return Vector2(box.x, box.x / aspect);
}

Vector2 aspectAtHeight(const Texture* texture, float halfHeight) {
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return Vector2(halfHeight, halfHeight);
    return Vector2(halfHeight * static_cast<float>(texture->width) / static_cast<float>(texture->height), halfHeight);
}

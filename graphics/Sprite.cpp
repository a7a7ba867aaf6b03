#include "graphics/Sprite.h"

#include "core/Engine.h"
#include "core/Window.h"
#include "graphics/DrawKey.h"
#include "graphics/DrawRecord.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The square's corners from the top left counter-clockwise, as SquareMesh and sheet cells, with
// texture coordinates along its sides.
bool squareQuad(const std::vector<Vector2>& corners, const std::vector<Vector2>& coords, std::size_t first) {
    if (first + 4 > corners.size() || first + 4 > coords.size())
        return false;
    const Vector2* p = &corners[first];
    const Vector2* t = &coords[first];
    return p[0] == Vector2{-1.0f, 1.0f} && p[1] == Vector2{-1.0f, -1.0f} && p[2] == Vector2{1.0f, -1.0f} &&
           p[3] == Vector2{1.0f, 1.0f} && t[0].x == t[1].x && t[2].x == t[3].x && t[0].y == t[3].y &&
           t[1].y == t[2].y;
}

// The texture's alpha bytes, row by row, read back from GL.
std::vector<std::uint8_t> readBackAlpha(const Texture& texture) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height), 0);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.textureName);
    gLastBoundTexture = nullptr;
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return alpha;
}

// Every texel of the texture opaque, as its decoded pixels told.
bool allOpaque(const Texture& texture) {
    const std::int32_t* opaque = texture.mOpaqueTexels;
    return opaque[0] == 0 && opaque[1] == 0 && opaque[2] == texture.width && opaque[3] == texture.height;
}

// Blending that leaves nothing of what lies under a source of alpha 1.
bool opaqueSourceCovers() {
    if (!glIsEnabled(GL_BLEND))
        return true;
    GLint factors[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_BLEND_SRC_RGB, &factors[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &factors[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &factors[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &factors[3]);
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    return equation == GL_FUNC_ADD && factors[0] == GL_SRC_ALPHA && factors[1] == GL_ONE_MINUS_SRC_ALPHA &&
           (factors[2] == GL_SRC_ALPHA || factors[2] == GL_ONE) && factors[3] == GL_ONE_MINUS_SRC_ALPHA;
}

// The viewport pixels (left, bottom, width, height) whose centres lie inside a span of clip
// space widened by `margin` pixels on each side (narrowed when negative); false when none.
bool spanToPixels(float left, float bottom, float right, float top, const std::int32_t viewport[4], double margin,
                  std::int32_t bounds[4]) {
    const auto toPixels = [](float ndc, std::int32_t start, std::int32_t size) {
        return static_cast<double>(start) + (static_cast<double>(ndc) + 1.0) * 0.5 * static_cast<double>(size);
    };
    const auto start = [margin](double edge) { return std::ceil(edge - 0.5 - margin); };
    const auto end = [margin](double edge) { return std::floor(edge - 0.5 + margin) + 1.0; };
    const double x0 = std::max(start(toPixels(left, viewport[0], viewport[2])), static_cast<double>(viewport[0]));
    const double x1 = std::min(end(toPixels(right, viewport[0], viewport[2])),
                               static_cast<double>(viewport[0] + viewport[2]));
    const double y0 = std::max(start(toPixels(bottom, viewport[1], viewport[3])), static_cast<double>(viewport[1]));
    const double y1 = std::min(end(toPixels(top, viewport[1], viewport[3])),
                               static_cast<double>(viewport[1] + viewport[3]));
    if (!(x1 > x0 && y1 > y0))
        return false;
    bounds[0] = static_cast<std::int32_t>(x0);
    bounds[1] = static_cast<std::int32_t>(y0);
    bounds[2] = static_cast<std::int32_t>(x1 - x0);
    bounds[3] = static_cast<std::int32_t>(y1 - y0);
    return true;
}

// Pictures smaller than this fill too few pixels for their sampling to count.
constexpr std::int64_t kNearestMinTexels = 64 * 64;

// The part of the quad corner span [-1, 1] x [-1, 1] that can show a texel with alpha: the
// texels with alpha, widened by the reach of the linear filter, through the quad's texture
// coordinates. Only for a quad whose corners are the square's, mapped to an axis-aligned span
// inside the texture; false (the whole quad) otherwise. Texels with no alpha leave every pixel
// as it was, so the rest of the quad writes nothing.
bool shownSpan(const Texture& texture, const std::vector<Vector2>& corners, const std::vector<Vector2>& coords,
               std::size_t first, Vector4& span, std::int32_t strips = 1, std::vector<Vector4>* stripSpans = nullptr) {
    if (first + 4 > corners.size() || first + 4 > coords.size() || texture.width <= 0 || texture.height <= 0 ||
        texture.textureName == 0 || dynamic_cast<const FontTexture*>(&texture))
        return false;
    if (!squareQuad(corners, coords, first))
        return false;
    const Vector2* t = &coords[first];
    const float uLeft = t[0].x, uRight = t[2].x, vTop = t[0].y, vBottom = t[1].y;
    const float u0 = std::min(uLeft, uRight), u1 = std::max(uLeft, uRight);
    const float v0 = std::min(vTop, vBottom), v1 = std::max(vTop, vBottom);
    if (!(u0 >= 0.0f && u1 <= 1.0f && v0 >= 0.0f && v1 <= 1.0f && u1 > u0 && v1 > v0))
        return false;
    const std::int32_t w = texture.width, h = texture.height;
    // One bit a texel (its alpha not 0), rows of whole 64-bit words; read back here when the upload
    // made none, without keeping the bytes.
    const std::size_t words = (static_cast<std::size_t>(w) + 63) / 64;
    if (texture.mShownMask.size() != words * static_cast<std::size_t>(h)) {
        const std::vector<std::uint8_t> alpha = readBackAlpha(texture);
        texture.mShownMask = shownTexelMask(alpha.data(), w, h, 1, static_cast<std::size_t>(w));
    }
    const auto column0 = static_cast<std::int32_t>(std::floor(u0 * static_cast<float>(w)));
    const auto column1 = std::min(w, static_cast<std::int32_t>(std::ceil(u1 * static_cast<float>(w))));
    const auto row0 = static_cast<std::int32_t>(std::floor(v0 * static_cast<float>(h)));
    const auto row1 = std::min(h, static_cast<std::int32_t>(std::ceil(v1 * static_cast<float>(h))));
    // The shown texels of a rectangle of columns and rows (left, top, right, bottom; right < left:
    // none), kept with the texture for the next frames.
    const auto shownIn = [&](std::int32_t c0, std::int32_t c1, std::int32_t shown[4]) {
        const auto asked = std::find_if(texture.mShownTexels.begin(), texture.mShownTexels.end(), [&](const auto& entry) {
            return entry.asked[0] == c0 && entry.asked[1] == row0 && entry.asked[2] == c1 && entry.asked[3] == row1;
        });
        if (asked != texture.mShownTexels.end()) {
            std::copy(asked->shown, asked->shown + 4, shown);
            return;
        }
        std::int32_t left = c1, right = c0 - 1, top = row1, bottom = row0 - 1;
        for (std::int32_t row = row0; row < row1; ++row)
            for (std::int32_t column = c0; column < c1; ++column)
                if ((texture.mShownMask[static_cast<std::size_t>(row) * words + static_cast<std::size_t>(column) / 64] >>
                     (column % 64)) & 1) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        // A sheet has a few cells (a wide one kept as its strips, up to 64); a texture whose
        // coordinates keep moving is not kept long.
        if (texture.mShownTexels.size() >= 256)
            texture.mShownTexels.clear();
        texture.mShownTexels.push_back({{c0, row0, c1, row1}, {left, top, right, bottom}});
        shown[0] = left;
        shown[1] = top;
        shown[2] = right;
        shown[3] = bottom;
    };
    // The filter reads the two texels around a sample: a texel's alpha reaches a texel further.
    auto x = [&](float u) { return std::clamp(-1.0f + 2.0f * (u - uLeft) / (uRight - uLeft), -1.0f, 1.0f); };
    auto y = [&](float v) { return std::clamp(1.0f - 2.0f * (v - vTop) / (vBottom - vTop), -1.0f, 1.0f); };
    const auto spanOf = [&](const std::int32_t shown[4]) {
        if (shown[2] < shown[0])
            return Vector4{0.0f, 0.0f, 0.0f, 0.0f};  // nothing shown
        const float su0 = static_cast<float>(shown[0] - 1) / static_cast<float>(w);
        const float su1 = static_cast<float>(shown[2] + 2) / static_cast<float>(w);
        const float sv0 = static_cast<float>(shown[1] - 1) / static_cast<float>(h);
        const float sv1 = static_cast<float>(shown[3] + 2) / static_cast<float>(h);
        return Vector4{std::min(x(su0), x(su1)), std::min(y(sv0), y(sv1)), std::max(x(su0), x(su1)),
                       std::max(y(sv0), y(sv1))};
    };
    std::int32_t shown[4] = {column1, row1, column0 - 1, row0 - 1};
    if (!stripSpans) {
        shownIn(column0, column1, shown);
        span = spanOf(shown);
        return true;
    }
    // Columns side by side, each with the rows it shows: a band of scattered shapes (clouds)
    // writes only around them. Together they are the whole picture's shown texels.
    stripSpans->clear();
    strips = std::clamp(strips, 1, std::max(1, (column1 - column0) / 16));
    for (std::int32_t strip = 0; strip < strips; ++strip) {
        const std::int32_t c0 = column0 + (column1 - column0) * strip / strips;
        const std::int32_t c1 = column0 + (column1 - column0) * (strip + 1) / strips;
        std::int32_t part[4];
        shownIn(c0, c1, part);
        if (part[2] < part[0])
            continue;
        stripSpans->push_back(spanOf(part));
        shown[0] = std::min(shown[0], part[0]);
        shown[1] = std::min(shown[1], part[1]);
        shown[2] = std::max(shown[2], part[2]);
        shown[3] = std::max(shown[3], part[3]);
    }
    span = spanOf(shown);
    return true;
}

} // namespace

Sprite::Sprite(std::shared_ptr<Texture> spriteTexture, std::shared_ptr<Mesh> spriteMesh,
               std::shared_ptr<Shader> spriteShader)
    : mesh(std::move(spriteMesh)), texture(std::move(spriteTexture)), shader(std::move(spriteShader)) {}

Sprite::Sprite() : Sprite(nullptr, SquareMesh, basicShader) {}

const PropertyTable& Sprite::properties() {
    static const PropertyTable table = mergeProperties(Graphic::properties(), {
        propertyRow<&Sprite::position>("position"),
        propertyRow<&Sprite::scale>("scale"),
        propertyRow<&Sprite::reflectX>("reflectX"),
        propertyRow<&Sprite::reflectY>("reflectY"),
        propertyRow<&Sprite::angle>("angle"),
        resourceRow<&Sprite::mesh>("mesh", PropertyKindMesh),
        resourceRow<&Sprite::shader>("shader", PropertyKindShader),
        resourceRow<&Sprite::texture>("texture", PropertyKindTexture),
        propertyRow<&Sprite::origin>("origin"),
    });
    return table;
}

Serializable* Sprite::clone() const {
    return new Sprite(nullptr, SquareMesh, basicShader);
}

void Sprite::refreshRotation() {
    mCos = std::cos(angle);
    mSin = std::sin(angle);
}

bool Sprite::loadResources() {
    if (!mesh || !texture || !shader)
        return false;
    mesh->upload();
    return texture->load() && shader->load();
}

void Sprite::load() {
    if (loadResources())
        loaded = true;
}

Matrix3 Sprite::computeTransform(Vector2 translation, float zoom) const {
    const Vector2 scaled{reflectX ? -scale.x : scale.x, reflectY ? -scale.y : scale.y};
    return composeTransform(translation, zoom, scaled, origin, mCos, mSin);
}

bool Sprite::placed(Vector2& at, float& zoom) const {
    if (!mesh || !texture || !shader)
        return false;
    const View view = currentView();
    at = position - view.cameraPosition;
    if (mOwner)
        at += mOwner->position;
    zoom = view.zoom;
    const bool culled = !mScreenSpace && (std::fabs(at.x) - 2.0f * scale.x > 640.0f / view.zoom ||
                                          std::fabs(at.y) - 2.0f * scale.y > 360.0f / view.zoom);
    return !culled;
}

void Sprite::draw() {
    Vector2 at;
    float zoom = 1.0f;
    if (!placed(at, zoom))
        return;
    const auto describe = [this](DrawRecord& record) {
        DrawKey key;
        const bool keyed = appendDrawKey(key);
        PixelBox box{0, 0, 0, 0};
        std::vector<PixelBox> strips;
        if (!viewportBounds(record.viewport().data(), box.data(), true, &strips))
            box = PixelBox{0, 0, 0, 0};
        PixelBox cover{0, 0, 0, 0};
        if (keyed)
            coverBounds(record.viewport().data(), cover.data());
        if (strips.empty())
            strips.push_back(box);
        record.add(keyed ? &key : nullptr, std::move(strips), cover);
    };
    drawThroughRecord(describe, [&] { drawPlaced(at, zoom); });
}

void Sprite::drawPlaced(Vector2 at, float zoom) {
    Shader* program = shader.get();
    if (Shader* untinted = program->untinted(); untinted && color == Vector4{1.0f, 1.0f, 1.0f, 1.0f})
        program = untinted;
    program->use();
    bindTextureUnit0(texture.get());
    const Matrix3 transform = computeTransform(at, zoom);
    program->setMatrix(transform);
    program->setTime(gShaderTime);
    program->setColor(color);
    program->setAngle(angle);
    program->setResolution(static_cast<float>(texture->width), static_cast<float>(texture->height));
    const bool nearest = texelsOnPixels(transform) && sampleNearestOnUnit0(true);
    if (mShowsCell)
        mCellQuads->draw(4 * mCellIndex, 4);
    else
        mesh->draw();
    if (nearest)
        sampleNearestOnUnit0(false);
}

bool Sprite::coversScreen() const {
    Vector2 at;
    float zoom = 1.0f;
    if (mShowsCell || !placed(at, zoom))
        return false;
    const Matrix3 m = computeTransform(at, zoom);
    if (m.m[1] != 0.0f || m.m[3] != 0.0f || mesh->positions.empty())
        return false;
    TransformedSpan span;
    for (Vector2 p : mesh->positions)
        span.add(m, p);
    // A hundredth past each edge: no rounding brings an edge inside a pixel.
    return span.left < -1.01f && span.right > 1.01f && span.bottom < -1.01f && span.top > 1.01f;
}

bool Sprite::coverBounds(const std::int32_t viewport[4], std::int32_t bounds[4]) const {
    Vector2 at;
    float zoom = 1.0f;
    if (color.w != 1.0f || shader != basicShader || !texture || texture->textureName == 0 ||
        dynamic_cast<const FontTexture*>(texture.get()) || !placed(at, zoom))
        return false;
    const Matrix3 m = computeTransform(at, zoom);
    const std::int32_t* opaque = texture->mOpaqueTexels;
    if (m.m[1] != 0.0f || m.m[3] != 0.0f || opaque[2] - opaque[0] < 3 || opaque[3] - opaque[1] < 3)
        return false;
    const Vector2* t = drawnSquareCoords();
    if (!t || !opaqueSourceCovers())
        return false;
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // Samples whose filter reads opaque texels only: a texel in from the rectangle's edges.
    const float u0 = std::max(std::min(t[0].x, t[2].x), static_cast<float>(opaque[0] + 1) / w);
    const float u1 = std::min(std::max(t[0].x, t[2].x), static_cast<float>(opaque[2] - 1) / w);
    const float v0 = std::max(std::min(t[0].y, t[1].y), static_cast<float>(opaque[1] + 1) / h);
    const float v1 = std::min(std::max(t[0].y, t[1].y), static_cast<float>(opaque[3] - 1) / h);
    if (!(u1 > u0 && v1 > v0) || t[2].x == t[0].x || t[1].y == t[0].y)
        return false;
    const auto x = [&](float u) { return -1.0f + 2.0f * (u - t[0].x) / (t[2].x - t[0].x); };
    const auto y = [&](float v) { return 1.0f - 2.0f * (v - t[0].y) / (t[1].y - t[0].y); };
    TransformedSpan through;
    for (Vector2 p : {Vector2{x(u0), y(v0)}, Vector2{x(u1), y(v1)}})
        through.add(m, p);
    // Only pixels whose centres lie inside, well clear of the edges.
    return spanToPixels(through.left, through.bottom, through.right, through.top, viewport, -1.0 / 64.0, bounds);
}

const Vector2* Sprite::drawnSquareCoords() const {
    const Mesh& drawn = mShowsCell && mCellQuads ? *mCellQuads : *mesh;
    const std::size_t first = mShowsCell && mCellQuads ? 4 * static_cast<std::size_t>(mCellIndex) : 0;
    if (!drawn.uploaded || (!mShowsCell && drawn.positions.size() != 4) ||
        !squareQuad(drawn.positions, drawn.texCoords, first))
        return nullptr;
    return &drawn.texCoords[first];
}

bool Sprite::texelsOnPixels() const {
    Vector2 at;
    float zoom = 1.0f;
    return placed(at, zoom) && texelsOnPixels(computeTransform(at, zoom));
}

bool Sprite::texelsOnPixels(const Matrix3& m) const {
    // The plain program samples once at the pixel's centre; others may sample around it.
    // The linear filter's weights at a texel centre are 0 only up to the rounding of the
    // interpolation: a product with a tint could round the other way, so only white sprites, or
    // a fading one whose every texel is opaque (its filtered alpha exactly 1 whatever the weights).
    if (!gEngine || !gEngine->mFillShortcuts || shader != basicShader || m.m[1] != 0.0f || m.m[3] != 0.0f ||
        color.x != 1.0f || color.y != 1.0f || color.z != 1.0f || texture->textureName == 0 ||
        static_cast<std::int64_t>(texture->width) * texture->height < kNearestMinTexels)
        return false;
    const Vector2* t = drawnSquareCoords();
    if (!t)
        return false;
    const double w = texture->width, h = texture->height;
    // Most sprites are drawn larger or smaller than their texels: told apart by the window's
    // viewport before asking GL for the one drawn into.
    if (gEngine->mWindow && gEngine->mWindow->mViewportWidth > 0 &&
        std::fabs(std::fabs(double(m.m[0]) * gEngine->mWindow->mViewportWidth) - std::fabs((double(t[2].x) - t[0].x) * w)) > 0.5)
        return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The quad's left and top edges in pixels and texels, its width and height in both.
    const double pixelLeft = viewport[0] + (double(m.m[6]) - m.m[0] + 1.0) * 0.5 * viewport[2];
    const double pixelTop = viewport[1] + (double(m.m[7]) + m.m[4] + 1.0) * 0.5 * viewport[3];
    const double pixelWidth = std::fabs(double(m.m[0]) * viewport[2]);
    const double pixelHeight = std::fabs(double(m.m[4]) * viewport[3]);
    const double texelLeft = t[0].x * w, texelTop = t[0].y * h;
    const double texelWidth = std::fabs((double(t[2].x) - t[0].x) * w);
    const double texelHeight = std::fabs((double(t[1].y) - t[0].y) * h);
    // Far inside the rasteriser's snapping of corners (1/256 of a pixel).
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1.0 / 1024.0; };
    const auto whole = [&](double value) { return near(value, std::round(value)); };
    return whole(pixelLeft) && whole(pixelTop) && whole(texelLeft) && whole(texelTop) && pixelWidth >= 1.0 &&
           near(pixelWidth, texelWidth) && near(pixelHeight, texelHeight) &&
           (color.w == 1.0f || allOpaque(*texture));
}

bool Sprite::appendDrawKey(DrawKey& key) const {
    if (!mesh || !texture || !shader) {
        key.addInt(0);
        return true;
    }
    const View view = currentView();
    const Vector2 owner = mOwner ? mOwner->position : Vector2();
    // The plain program's output is clamped at the target: over an opaque white picture an
    // alpha above 1 writes what 1 does (a fade's held part, the same pixels in every frame).
    float alpha = color.w;
    if (alpha > 1.0f && shader == basicShader && color.x == 1.0f && color.y == 1.0f && color.z == 1.0f &&
        texture->textureName != 0 && allOpaque(*texture))
        alpha = 1.0f;
    for (float value : {view.cameraPosition.x, view.cameraPosition.y, view.zoom, position.x, position.y, owner.x, owner.y,
                        scale.x, scale.y, origin.x, origin.y, mCos, mSin, angle, color.x, color.y, color.z, alpha})
        key.addFloat(value);
    key.addInt((reflectX ? 1 : 0) | (reflectY ? 2 : 0) | (mScreenSpace ? 4 : 0) | (mShowsCell ? 8 : 0));
    key.addPointer(texture.get());
    key.addInt(texture->textureName);
    key.addInt(static_cast<std::int64_t>(texture->pixelsVersion));
    key.addInt(texture->width);
    key.addInt(texture->height);
    key.addPointer(shader.get());
    key.addInt(shader->program);
    if (shader->timeLocation >= 0)
        key.addFloat(gShaderTime);
    const Mesh& drawn = mShowsCell && mCellQuads ? *mCellQuads : *mesh;
    key.addPointer(&drawn);
    key.addInt(mShowsCell ? mCellIndex : -1);
    key.addInt(drawn.vertexCount);
    for (const std::vector<Vector2>* list : {&drawn.positions, &drawn.texCoords})
        for (Vector2 value : *list) {
            key.addFloat(value.x);
            key.addFloat(value.y);
        }
    return true;
}

bool Sprite::viewportBounds(const std::int32_t viewport[4], std::int32_t bounds[4], bool narrow,
                            std::vector<PixelBox>* strips) const {
    Vector2 at;
    float zoom = 1.0f;
    if (!placed(at, zoom))
        return false;
    const Mesh& drawn = mShowsCell && mCellQuads ? *mCellQuads : *mesh;
    const std::size_t first = mShowsCell && mCellQuads ? 4 * static_cast<std::size_t>(mCellIndex) : 0;
    // A mesh not uploaded draws nothing; an uploaded one draws the corners in its buffer.
    if (!drawn.uploaded)
        return false;
    const std::vector<Vector2>& corners = drawn.positions;
    const std::size_t count = mShowsCell && mCellQuads ? 4 : corners.size();
    if (first + count > corners.size() || count == 0)
        return false;
    const Matrix3 m = computeTransform(at, zoom);
    // The span of the corners that can show anything; the whole quad when that cannot be told.
    Vector4 span{-1.0f, -1.0f, 1.0f, 1.0f};
    // The plain program writes the texel's alpha times the colour's; others may write more.
    const bool plain = narrow && shader == basicShader;
    TransformedSpan quad;
    for (std::size_t i = first; i < first + count; ++i)
        quad.add(m, corners[i]);
    // A wide picture upright on the screen is told in strips of about kStripPixels.
    std::int32_t stripCount = 1;
    if (strips && plain && m.m[1] == 0.0f && m.m[3] == 0.0f) {
        const double pixels = 0.5 * static_cast<double>(quad.right - quad.left) * viewport[2];
        if (std::isfinite(pixels) && pixels >= 4.0 * kStripPixels)
            stripCount = static_cast<std::int32_t>(std::min(pixels / kStripPixels, 64.0));
    }
    std::vector<Vector4> stripSpans;
    const bool spanned = plain && shownSpan(*texture, corners, drawn.texCoords, first, span, stripCount,
                                            stripCount > 1 ? &stripSpans : nullptr);
    if (spanned && (span.z <= span.x || span.w <= span.y))
        return false;
    // Those whose centres lie inside the corners' span, with a margin far above the rasteriser's
    // snapping and the shader's rounding.
    const auto toPixels = [&](const TransformedSpan& through, std::int32_t out[4]) {
        const float left = through.left, right = through.right, bottom = through.bottom, top = through.top;
        if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
            return false;
        return spanToPixels(left, bottom, right, top, viewport, 1.0 / 64.0, out);
    };
    const auto corner = [&](const Vector4& part) {
        TransformedSpan through;
        for (Vector2 p : {Vector2{part.x, part.y}, Vector2{part.x, part.w}, Vector2{part.z, part.y}, Vector2{part.z, part.w}})
            through.add(m, p);
        return through;
    };
    if (!toPixels(spanned ? corner(span) : quad, bounds))
        return false;
    if (strips) {
        strips->clear();
        for (const Vector4& part : stripSpans) {  // none unless spanned
            PixelBox box{0, 0, 0, 0};
            if (toPixels(corner(part), box.data()))
                strips->push_back(box);
        }
        mergeOverlappingBoxes(*strips);
    }
    return true;
}

void Sprite::showCell(const std::shared_ptr<Mesh>& quads, std::int32_t index, const Vector4& rect) {
    if (mCellQuads != quads)
        mCellQuads = quads;
    mShowsCell = mCellQuads != nullptr;
    mCellIndex = index;
    mCell = rect;
}

void Sprite::hideCell() {
    mShowsCell = false;
    mCellQuads.reset();
}

void Sprite::drawWithOutlineShader(const std::shared_ptr<Shader>& outlineShader, float width, float height,
                                   const Vector4* colour) {
    if (!mesh || !outlineShader)
        return;
    std::shared_ptr<Shader> own = std::exchange(shader, outlineShader);
    const Vector4 ownColour = color;
    if (colour)
        color = *colour;
    shader->use();
    if (mShowsCell) {
        shader->setVector2("texCoordMin", Vector2{mCell.x, mCell.y});
        shader->setVector2("texCoordMax", Vector2{mCell.z, mCell.w});
    } else if (mesh->texCoords.size() >= 3) {
        shader->setVector2("texCoordMin", mesh->texCoords[0]);
        shader->setVector2("texCoordMax", mesh->texCoords[2]);
    }
    shader->setOutlineSize(width, height);
    draw();
    shader = std::move(own);
    color = ownColour;
}

void Sprite::drawOutline() {
    // The outline's thickness is the owner's; a sprite without one (an editor window's child)
    // used to read it through a null owner.
    if (!mOwner)
        return;
    const float size = mOwner->mOutlineSize;
    drawWithOutlineShader(debugShader, size, size, nullptr);
}

void Sprite::drawEditorHighlight(const Vector4* colour) {
    if (!mOwner)
        return;
    const float size = 2.0f * mOwner->mOutlineSize;
    drawWithOutlineShader(editorShader, size, size, colour);
}

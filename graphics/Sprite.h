// A textured quad: one draw call with its shader, its texture on unit 0 and one 3 x 3 transform
// made of its scale, mirror, origin, angle, position, the owner, the camera and the projection.
// The three resources are shared with the caches; a sprite frees none of them. A white sprite
// draws with its shader's untinted twin when it has one (the same pixels, cheaper to fill).
#pragma once
#include "graphics/Graphic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class Shader;
class Texture;

class Sprite : public Graphic {
public:
    static constexpr const char* kClassName = "Sprite";

    Sprite(std::shared_ptr<Texture> texture, std::shared_ptr<Mesh> mesh, std::shared_ptr<Shader> shader);
    // The registry's prototype: as clone makes it.
    Sprite();

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    // No texture, SquareMesh and basicShader.
    Serializable* clone() const override;
    void postLoad() override { refreshRotation(); }
    const char* className() const override { return kClassName; }

    void update() override {}
    // Needs mesh, texture and shader; the loaded flag is not consulted.
    void draw() override;
    void drawOutline() override;
    void drawEditorHighlight(const Vector4* colour) override;
    void load() override;
    bool appendDrawKey(DrawKey& key) const override;
    // The viewport pixels (left, bottom, width, height) the next draw may write, rounded outward
    // and inside `viewport`; false when it writes none. `narrow`: only over the texels its
    // picture shows (a texture's clear margins write nothing), read back from the texture once.
    // With `strips`, a wide picture's also as boxes side by side, each over the rows its columns
    // show (none when it is not told so).
    bool viewportBounds(const std::int32_t viewport[4], std::int32_t bounds[4], bool narrow = false,
                        std::vector<std::array<std::int32_t, 4>>* strips = nullptr) const;
    // About the width of each strip.
    static constexpr double kStripPixels = 64.0;

    // The viewport pixels the next draw writes whatever lies under them (its picture opaque
    // there, its colour's alpha 1), rounded inward; false when it cannot tell of any.
    bool coverBounds(const std::int32_t viewport[4], std::int32_t bounds[4]) const;
    // Whether the next draw puts every texel centre of what it shows on a pixel centre, one to
    // one, with the plain program and the engine's shortcuts on: it samples the nearest texel
    // then, which gives the linear filter's bytes at less cost.
    bool texelsOnPixels() const;

    void setTexture(std::shared_ptr<Texture> newTexture) { texture = std::move(newTexture); }
    // Recomputes the cached sine and cosine; whoever changes angle calls it.
    void refreshRotation();
    // The uploaded transform for this draw translation and zoom.
    Matrix3 computeTransform(Vector2 translation, float zoom) const;
    // Whether the quad, unrotated, reaches past every edge of the screen as placed now (so
    // every pixel of the viewport is drawn, whatever the camera).
    bool coversScreen() const;
    // The sheet cell (left, top, right, bottom) shown in place of the mesh's own texture
    // coordinates, or null.
    const Vector4* shownCell() const { return mShowsCell ? &mCell : nullptr; }
    // The quads the shown cell is drawn from, or null.
    const std::shared_ptr<Mesh>& cellQuads() const { return mCellQuads; }

    bool reflectX = false;
    bool reflectY = false;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Shader> shader;
    bool loaded = false;
    float mCos = 1.0f;    // of angle, cached
    float mSin = 0.0f;
    float angle = 0.0f;   // radians, counter-clockwise

protected:
    // Mesh upload, texture load, then shader load; true when all three loaded.
    bool loadResources();
    // Draws quad `index` of `quads` (four vertices each) in place of the mesh; `rect` is the
    // sheet cell it shows (left, top, right, bottom), for the outline shaders.
    void showCell(const std::shared_ptr<Mesh>& quads, std::int32_t index, const Vector4& rect);
    void hideCell();
    // Draws once with `outlineShader` in place of the sprite's shader, with the outline
    // uniforms set to the given sizes; the shader (and colour) are put back afterwards.
    void drawWithOutlineShader(const std::shared_ptr<Shader>& outlineShader, float width, float height,
                               const Vector4* colour);

private:
    // The draw's translation (camera and owner applied) and zoom; false when it is culled or
    // lacks a resource, and draws nothing.
    bool placed(Vector2& at, float& zoom) const;
    // The draw itself, once placed (a frame's draw record sees draw).
    void drawPlaced(Vector2 at, float zoom);
    // texelsOnPixels through the draw's transform `m`.
    bool texelsOnPixels(const Matrix3& m) const;
    // The texture coordinates of the square the sprite draws (its sheet cell or its mesh), or
    // null when it draws another shape or its quad is not up.
    const Vector2* drawnSquareCoords() const;

    bool mShowsCell = false;
    Vector4 mCell{0.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<Mesh> mCellQuads;
    std::int32_t mCellIndex = 0;
};

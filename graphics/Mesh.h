// The geometry of one drawable: a few 2-D vertices (position and texture coordinate) uploaded as
// one vertex array with a position buffer (attribute 0) and a texture-coordinate buffer
// (attribute 1), drawn as one polygon. Sprites share SquareMesh; animated sprites own a quad
// whose texture coordinates they point at the current sheet cell.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Mesh : public Serializable {
public:
    static constexpr const char* kClassName = "Mesh";

    Mesh() = default;
    Mesh(const Vertex* vertices, int count);
    explicit Mesh(const std::vector<Vertex>& vertices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new Mesh(); }
    void postLoad() override { upload(); }
    const char* className() const override { return kClassName; }

    // Makes the GL objects from vertexList, once; does nothing before the engine has a context.
    void upload();
    // Hands the GL objects back (while the context exists); a later upload makes them anew.
    void release();
    // Binds the vertex array unless it was bound last, then draws every vertex as one polygon.
    void draw();
    // The same for `count` vertices from `first`.
    void draw(std::int32_t first, std::int32_t count);
    // Points the quad's four texture coordinates at cell `frame` of a columns x rows sheet.
    void setFrameUV(float frame, float columns, float rows);
    // The quad's corners, from the top left counter-clockwise, at (left, top), (left, bottom),
    // (right, bottom), (right, top) of `rect` = (left, top, right, bottom).
    void setUVRect(const Vector4& rect);
    // Texture coordinates (0,0), (0,y), (x,y), (x,0), so a repeating texture tiles x by y times.
    void setUVExtent(Vector2 extent);

    std::uint32_t vertexArray = 0;
    std::uint32_t positionBuffer = 0;
    std::uint32_t texCoordBuffer = 0;
    std::int32_t vertexCount = 0;      // vertices drawn, set by the upload
    std::vector<Vertex> vertexList;    // what is drawn
    std::vector<Vector2> positions;    // rebuilt from vertexList by the upload
    std::vector<Vector2> texCoords;    // as in the buffer: rebuilt by the upload, moved by the UV operations
    bool uploaded = false;

private:
    // The draw call itself (a frame's draw record sees draw).
    void drawArrays(std::int32_t first, std::int32_t count);
    // The quad's four texture coordinates; the buffer is refilled only when they change.
    void setQuadTexCoords(const std::array<Vector2, 4>& corners);
    // Sends texCoords to its buffer again and restores the last bound vertex array.
    void refillTexCoords();
};

// The 2 x 2 unit quad nearly every sprite draws, and a triangle; made at program start without
// GL work and uploaded by loadDefaultResources.
extern std::shared_ptr<Mesh> SquareMesh;
extern std::shared_ptr<Mesh> TriangleMesh;

// A private quad with SquareMesh's vertices, for sprites that rewrite their texture coordinates.
std::shared_ptr<Mesh> makeQuadMesh();

// Cell `frame` of a columns x rows sheet counted row by row from the top left, as (left, top,
// right, bottom) texture coordinates; a sheet of 0 columns or rows counts as one cell.
Vector4 sheetCell(float frame, float columns, float rows);

// Every cell of a columns x rows sheet as a quad of SquareMesh's corners, cell k at vertices
// 4k to 4k + 3 with setFrameUV's coordinates: one vertex array that every animated sprite of
// such sheets draws its cell from. Made once and uploaded; null before there is a context and
// for sheets of more than kMostSheetQuads cells. releaseSheetQuads hands them all back.
constexpr std::int64_t kMostSheetQuads = 4096;
std::shared_ptr<Mesh> sheetQuads(std::int32_t columns, std::int32_t rows);
void releaseSheetQuads();

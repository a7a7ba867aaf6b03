/*
 * Keeps lists of 2-D vertices in memory, copies them into OpenGL buffers once a context exists,
 * and draws them as triangle fans. vertexList is the source: upload splits it into positions and
 * texCoords, and the UV setters later change texCoords and its buffer without touching vertexList.
 * Drawing needs an earlier upload and otherwise does nothing. gLastBoundMesh is shared state that
 * lets drawArrays skip a bind, so code that binds another vertex array has to put that mesh's
 * array back. Sheet quads reuse the same corner order and sit in a cache keyed by columns and
 * rows.
 */
#include "graphics/Mesh.h"

#include "data/DataElement.h"
#include "data/ValueText.h"
#include "graphics/DrawRecord.h"
#include "graphics/RenderState.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace {

// The order is top left, bottom left, bottom right, top right, the same as cornersOf returns, so
// corner i of a rectangle belongs to vertex i. Texture v is 0 at the top edge and 1 at the bottom,
// opposite to y.
const Vertex kQuadVertices[] = {
    {{-1.0f, 1.0f}, {0.0f, 0.0f}},
    {{-1.0f, -1.0f}, {0.0f, 1.0f}},
    {{1.0f, -1.0f}, {1.0f, 1.0f}},
    {{1.0f, 1.0f}, {1.0f, 0.0f}},
};
const Vertex kTriangleVertices[] = {
    {{0.0f, 1.0f}, {0.5f, 0.0f}},
    {{-1.0f, -1.0f}, {0.0f, 1.0f}},
    {{1.0f, -1.0f}, {1.0f, 1.0f}},
};

GLsizeiptr bytesOf(const std::vector<Vector2>& list) {
    return static_cast<GLsizeiptr>(list.size() * sizeof(Vector2));
}

// Has to follow a direct glBindVertexArray: drawArrays skips its bind when gLastBoundMesh matches,
// and would then draw from whatever array is bound. With no last mesh there is nothing to restore,
// because the next draw binds its own array.
void rebindLastMesh() {
    if (gLastBoundMesh)
        glBindVertexArray(gLastBoundMesh->vertexArray);
}

// List rows: one child per item, named by its index, holding "value" and "index".
template <class T, std::string (*ToText)(const T&)>
void writeList(DataElement& element, PropertyEntry row, Serializable& object) {
    const std::vector<T>* list = memberOf<std::vector<T>>(row, object);
    if (!list)
        return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        DataElement* child = element.createChild();
        child->name = std::to_string(i);
        child->setParam("value", ToText((*list)[i]));
        child->setParam("index", std::to_string(i));
    }
}

// Items are appended in the order of the children; the stored index is not read. Text that Parse
// cannot read still adds a T{}, so the items after it keep their positions.
template <class T, std::optional<T> (*Parse)(std::string_view)>
void readList(const DataElement& element, PropertyEntry row, Serializable& object) {
    std::vector<T>* list = memberOf<std::vector<T>>(row, object);
    if (!list)
        return;
    for (const DataElement* child : element.children)
        list->push_back(Parse(child->getParam("value", "")).value_or(T{}));
}

template <class T, std::ostream& (*Print)(std::ostream&, const T&)>
void printList(PropertyEntry row, Serializable& object) {
    const std::vector<T>* list = memberOf<std::vector<T>>(row, object);
    std::cout << row.name << ": " << '\n';
    if (!list)
        return;
    for (const T& item : *list)
        Print(std::cout, item) << '\n';
}

} // namespace

// Objects in one file are initialised from top to bottom, so these two stay below the vertex
// arrays they copy.
std::shared_ptr<Mesh> SquareMesh = std::make_shared<Mesh>(kQuadVertices, 4);
std::shared_ptr<Mesh> TriangleMesh = std::make_shared<Mesh>(kTriangleVertices, 3);

std::shared_ptr<Mesh> makeQuadMesh() {
    return std::make_shared<Mesh>(kQuadVertices, 4);
}

// Copies the vertices, so the caller keeps its own array. A count of zero or less gives an empty
// list instead of a backwards range.
Mesh::Mesh(const Vertex* vertices, int count) : vertexList(vertices, vertices + (count > 0 ? count : 0)) {}

Mesh::Mesh(const std::vector<Vertex>& vertices) : vertexList(vertices) {}

Mesh::~Mesh() {
    release();
}

// Drops itself as the last bound mesh first, or rebindLastMesh would bind a deleted array.
// vertexList stays, so upload can rebuild the mesh, but with the coordinates of vertexList and not
// those set by the UV operations. A second call finds uploaded false and deletes nothing.
void Mesh::release() {
    if (gLastBoundMesh == this)
        gLastBoundMesh = nullptr;
    // The caches may outlive the context; GL names are only handed back while it exists.
    if (uploaded && graphicsReady()) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &positionBuffer);
        glDeleteBuffers(1, &texCoordBuffer);
    }
    vertexArray = positionBuffer = texCoordBuffer = 0;
    uploaded = false;
}

// vertexList decides the shape of a loaded mesh: once upload runs with a context, it clears and
// rebuilds positions and texCoords, whatever their rows held.
const PropertyTable& Mesh::properties() {
    static const PropertyTable table = {
        callbackRow<&Mesh::vertexList>("vertexList", PropertyKindList, PropertyKindVertex,
                                       &printList<Vertex, &printVertex>, &writeList<Vertex, &vertexToString>,
                                       &readList<Vertex, &parseVertex>),
        callbackRow<&Mesh::positions>("positions", PropertyKindList, PropertyKindVector2,
                                      &printList<Vector2, &printVector2>, &writeList<Vector2, &vector2ToString>,
                                      &readList<Vector2, &parseVector2>),
        callbackRow<&Mesh::texCoords>("texCoords", PropertyKindList, PropertyKindVector2,
                                      &printList<Vector2, &printVector2>, &writeList<Vector2, &vector2ToString>,
                                      &readList<Vector2, &parseVector2>),
    };
    return table;
}

void Mesh::upload() {
    if (uploaded)
        return;
    if (!graphicsReady()) {
        uploaded = false;
        return;
    }
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    // A loaded file or an earlier upload may have filled both lists; appending to them would make
    // the buffers longer than vertexList.
    positions.clear();
    texCoords.clear();
    for (const Vertex& vertex : vertexList) {
        positions.push_back(vertex.position);
        texCoords.push_back(vertex.texCoord);
    }
    // The count is known before the buffers are filled: sized from it, the first upload of
    // every mesh used to send 0 bytes.
    vertexCount = static_cast<std::int32_t>(vertexList.size());

    glGenBuffers(1, &positionBuffer);
    // Bound before glVertexAttribPointer, which stores the current GL_ARRAY_BUFFER in the vertex
    // array. Stride 0 and a null offset mean tightly packed from the start, as this buffer holds
    // one attribute.
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytesOf(positions), positions.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenBuffers(1, &texCoordBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytesOf(texCoords), texCoords.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // Unbinds before the two disable calls, so that they act on array 0 and the mesh's own array
    // keeps both attributes enabled for drawArrays.
    glBindVertexArray(0);
    uploaded = true;
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    rebindLastMesh();
}

void Mesh::draw() {
    draw(0, vertexCount);
}

// The range is not checked against vertexCount, so the caller keeps it inside. Cell 5 of a
// sheetQuads mesh is first 20, count 4.
void Mesh::draw(std::int32_t first, std::int32_t count) {
    if (!uploaded)
        return;
    // Drawn by no sprite: the record can tell neither its inputs nor its pixels.
    drawThroughRecord([](DrawRecord& record) { record.add(nullptr, {}); },
                      [&] { drawArrays(first, count); });
}

void Mesh::drawArrays(std::int32_t first, std::int32_t count) {
    if (gLastBoundMesh != this) {
        glBindVertexArray(vertexArray);
        gLastBoundMesh = this;
    }
    // A convex outline in order: the same pixels as a polygon, without the legacy primitive path.
    glDrawArrays(GL_TRIANGLE_FAN, first, count);
}

// Frame 5 of a 4 x 2 sheet is column 5 % 4 = 1 and row 5 / 4 = 1, giving (0.25, 0.5, 0.5, 1.0). A
// fractional frame such as 5.7 truncates to the same cell. Frames past the last cell are not
// wrapped: frame 8 gives row 2, with top 1.0 and bottom 1.5.
Vector4 sheetCell(float frame, float columns, float rows) {
    if (columns == 0.0f || rows == 0.0f) {
        columns = 1.0f;
        rows = 1.0f;
    }
    const int wholeColumns = static_cast<int>(columns);
    const int frameIndex = static_cast<int>(frame);
    // The truncated value needs its own test: 0.5 columns pass the zero check above but truncate
    // to 0, and an integer remainder by 0 is undefined.
    const int column = wholeColumns != 0 ? frameIndex % wholeColumns : 0;
    const int row = static_cast<int>(frame / columns);
    return Vector4{static_cast<float>(column) / columns, static_cast<float>(row) / rows,
                   static_cast<float>(column + 1) / columns, static_cast<float>(row + 1) / rows};
}

namespace {

// (left, top, right, bottom) at the quad's corners, from the top left counter-clockwise.
std::array<Vector2, 4> cornersOf(const Vector4& rect) {
    return {Vector2{rect.x, rect.y}, Vector2{rect.x, rect.w}, Vector2{rect.z, rect.w}, Vector2{rect.z, rect.y}};
}

std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<Mesh>>& sheetQuadCache() {
    static std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<Mesh>> cache;
    return cache;
}

} // namespace

std::shared_ptr<Mesh> sheetQuads(std::int32_t columns, std::int32_t rows) {
    // Multiplied in 64 bits, so large counts cannot overflow before they are compared with the
    // limit.
    const std::int64_t cells = std::int64_t(columns) * rows;
    if (columns <= 0 || rows <= 0 || cells > kMostSheetQuads || !graphicsReady())
        return nullptr;
    // A new size gets an empty pointer here, and the reference lets the assignment below fill that
    // same entry. An entry whose mesh is no longer uploaded is built again.
    std::shared_ptr<Mesh>& quads = sheetQuadCache()[{columns, rows}];
    if (quads && quads->uploaded)
        return quads;
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(cells) * 4);
    for (std::int64_t cell = 0; cell < cells; ++cell) {
        const std::array<Vector2, 4> corners =
            cornersOf(sheetCell(static_cast<float>(cell), static_cast<float>(columns), static_cast<float>(rows)));
        for (std::size_t corner = 0; corner < 4; ++corner)
            vertices.push_back(Vertex{kQuadVertices[corner].position, corners[corner]});
    }
    quads = std::make_shared<Mesh>(vertices);
    quads->upload();
    return quads;
}

// Releases the meshes before dropping them, because a sprite may still hold one. Such a mesh stays
// alive but draws nothing, and the next sheetQuads call builds a new one.
void releaseSheetQuads() {
    for (auto& [size, quads] : sheetQuadCache())
        quads->release();
    sheetQuadCache().clear();
}

void Mesh::setFrameUV(float frame, float columns, float rows) {
    setUVRect(sheetCell(frame, columns, rows));
}

void Mesh::setUVRect(const Vector4& rect) {
    // A quad's four corners only: on a shared triangle this wrote past its three coordinates.
    if (!uploaded || texCoords.size() < 4)
        return;
    setQuadTexCoords(cornersOf(rect));
}

// On a mesh made from kQuadVertices, an extent of (1, 1) brings back the original coordinates.
void Mesh::setUVExtent(Vector2 extent) {
    if (!uploaded || texCoords.size() < 4)
        return;
    setQuadTexCoords(
        {Vector2{0.0f, 0.0f}, Vector2{0.0f, extent.y}, Vector2{extent.x, extent.y}, Vector2{extent.x, 0.0f}});
}

// Callers have already checked that texCoords holds four entries; the comparison and the copy do
// not. Skipping the refill relies on texCoords matching the buffer, so code that changes one has
// to update the other.
void Mesh::setQuadTexCoords(const std::array<Vector2, 4>& corners) {
    // An animated sprite applies its cell at every update, but the cell changes only every few
    // frames; refilling the buffer with what it already held was nearly all of the update's cost.
    if (std::equal(corners.begin(), corners.end(), texCoords.begin()))
        return;
    std::copy(corners.begin(), corners.end(), texCoords.begin());
    refillTexCoords();
}

// Binds the vertex array first, since the enable and pointer calls write into it, and unbinds it
// before the disable for the same reason as upload.
void Mesh::refillTexCoords() {
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, bytesOf(texCoords), texCoords.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glDisableVertexAttribArray(1);
    rebindLastMesh();
}

/*
 * Keeps the per-cell entity lists in step with each entity's gridPos and does the arithmetic
 * between cells and world points. layout() has to run before entities can be placed, because it
 * creates the lists; it also derives the offsets that the overlay is placed with. Lookups of a
 * list go through cellList(), which answers null for a cell that does not exist, and the callers
 * turn that into false or an empty result. The entities are borrowed, while the overlay belongs to
 * the grid.
 */
#include "scene/Grid.h"

#include "data/GlobalData.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

// A coordinate truncated to an unsigned index; false for values that truncate below 0 or
// beyond the unsigned range.
bool truncateToIndex(float value, std::uint32_t& index) {
    // Truncation goes towards zero, so 2.9 gives 2 and -0.5 gives 0.
    const float truncated = std::trunc(value);
    // The negated test also turns away NaN. The upper bound is 2^32; converting a float outside
    // the unsigned range is undefined, so both tests must come before the cast.
    if (!(truncated >= 0.0f) || truncated >= 4294967296.0f)
        return false;
    index = static_cast<std::uint32_t>(truncated);
    return true;
}

} // namespace

Grid::Grid() = default;

Grid::Grid(const Grid& other) : Serializable(other) {
    *this = other;
}

Grid& Grid::operator=(const Grid& other) {
    if (this == &other)
        return *this;
    // mOverlay is left out on purpose: two grids holding one pointer would both delete it. The
    // target keeps the overlay it has, if any.
    Serializable::operator=(other);
    height = other.height;
    width = other.width;
    mWidthF = other.mWidthF;
    mHeightF = other.mHeightF;
    row = other.row;
    column = other.column;
    mTiling = other.mTiling;
    mCellCount = other.mCellCount;
    originPos = other.originPos;
    worldPosOffset = other.worldPosOffset;
    mCentreOffset = other.mCentreOffset;
    scene = other.scene;
    // Copies the lists but not the entities, so both grids then point at the same ones.
    cells = other.cells;
    return *this;
}

Grid::~Grid() {
    delete mOverlay;
}

const PropertyTable& Grid::properties() {
    // Only independent values are listed. The float sizes, tiling, cell count and centre offset
    // are worked out again by layout(), which postLoad() reaches through relayout().
    static const PropertyTable table = mergeProperties({}, {
        propertyRow<&Grid::width>("width"),
        propertyRow<&Grid::height>("height"),
        propertyRow<&Grid::row>("row"),
        propertyRow<&Grid::column>("column"),
        propertyRow<&Grid::originPos>("originPos"),
        propertyRow<&Grid::worldPosOffset>("worldPosOffset"),
    });
    return table;
}

const PropertyTable& Grid::getProperties() const {
    return properties();
}

Serializable* Grid::clone() const {
    // A default grid, without this one's values; the copy constructor is the way to duplicate one.
    return new Grid();
}

const char* Grid::className() const {
    return kClassName;
}

void Grid::relayout() {
    layout(scene, worldPosOffset);
}

void Grid::layout(Scene* layoutScene, Vector2 offset) {
    scene = layoutScene;
    mCellCount = row * column;
    worldPosOffset = offset;
    mWidthF = static_cast<float>(width);
    mHeightF = static_cast<float>(height);
    mTiling = Vector2(static_cast<float>(column), static_cast<float>(row));
    // Multiplied in 64 bits: 65536 rows by 65536 columns would wrap to 0 in 32 bits and pass as
    // small.
    const bool playable = hasPlayableSize();
    // Grid entities add 10 per row to their base layer. With 12 rows this gives 170, while the
    // last row, index 11, adds 110, which leaves 60 for base layers. The scene's limit is only
    // raised, never lowered.
    const std::uint32_t wantedLayer = 10u * row + 50u;
    if (playable && scene && scene->maxLayer < wantedLayer)
        scene->maxLayer = wantedLayer;
    // With 5 columns of width 100 this is 250 - 50 = 200, the distance from the centre of column 0
    // to that of column 2.
    mCentreOffset = Vector2(static_cast<float>(column) * mWidthF * 0.5f - mWidthF * 0.5f,
                            static_cast<float>(row) * mHeightF * 0.5f - mHeightF * 0.5f);

    delete mOverlay;
    mOverlay = new Sprite(getTexture(getGlobalFile("GridOverlay"), false), SquareMesh, basicShader);
    // Needs worldPosOffset and mCentreOffset, both set above.
    placeOverlay();
    mOverlay->load();
    // The scale is a half-extent: 5 columns of width 100 span 500 and give 250.
    mOverlay->scale = Vector2(static_cast<float>(column) * mWidthF * 0.5f, static_cast<float>(row) * mHeightF * 0.5f);
    // SquareMesh is shared with other sprites, so changing its texture coordinates would change
    // them too.
    if (mOverlay->mesh == SquareMesh) {
        // A private quad whose texture coordinates run to the cell counts, so the texture
        // repeats once per cell.
        mOverlay->mesh = makeQuadMesh();
        mOverlay->mesh->upload();
        mOverlay->mesh->setUVExtent(mTiling);
    }

    // Without lists cellList() finds nothing, so no entity can be placed or moved, though the
    // overlay exists.
    if (!playable) {
        cells.clear();
        return;
    }
    // Cells already made (by the layout that followed reading) keep their entities. Every
    // column is brought up to the current row count: a later layout with more rows used to
    // append new columns behind the old ones while lookups went on indexing the old, shorter
    // ones, past their end.
    if (cells.size() < column)
        cells.resize(column);
    // Lists only grow. After a layout with fewer rows or columns the surplus stays, out of reach
    // because cellList() also checks the counts.
    for (std::uint32_t c = 0; c < column; ++c)
        if (cells[c].size() < row)
            cells[c].resize(row);
}

void Grid::centre() {
    // Signed, because the offsets are usually negative and unsigned arithmetic would wrap.
    const std::int64_t columns = column;
    const std::int64_t rows = row;
    const std::int64_t cellWidth = width;
    const std::int64_t cellHeight = height;
    // An odd count has a middle cell, an even one a middle edge, hence the extra half cell. With
    // width 100, 5 columns give 0 - 200 = -200, and 4 columns give -50 - 100 = -150; each cancels
    // the matching mCentreOffset.
    const std::int64_t kx = columns % 2 == 1 ? columns / 2 : columns / 2 - 1;
    const std::int64_t ky = rows % 2 == 1 ? rows / 2 : rows / 2 - 1;
    const std::int64_t bx = columns % 2 == 1 ? 0 : -(cellWidth / 2);
    const std::int64_t by = rows % 2 == 1 ? 0 : -(cellHeight / 2);
    worldPosOffset = Vector2(static_cast<float>(bx - cellWidth * kx), static_cast<float>(by - cellHeight * ky));
    placeOverlay();
}

void Grid::placeOverlay() {
    if (mOverlay)
        mOverlay->position = originPos + worldPosOffset + mCentreOffset;
}

std::vector<Entity*>* Grid::cellList(std::uint32_t atColumn, std::uint32_t atRow) {
    // Both bounds are needed: the counts are public and can change without a layout, and the lists
    // can be larger or smaller than the counts.
    if (atColumn >= column || atRow >= row || atColumn >= cells.size() || atRow >= cells[atColumn].size())
        return nullptr;
    return &cells[atColumn][atRow];
}

const std::vector<Entity*>* Grid::cellList(std::uint32_t atColumn, std::uint32_t atRow) const {
    return const_cast<Grid*>(this)->cellList(atColumn, atRow);
}

bool Grid::isInside(Vector2 cell) const {
    std::uint32_t c = 0, r = 0;
    return truncateToIndex(cell.x, c) && truncateToIndex(cell.y, r) && c < column && r < row;
}

std::vector<Entity*> Grid::getEntitiesAt(Vector2 cell) const {
    std::uint32_t c = 0, r = 0;
    if (!truncateToIndex(cell.x, c) || !truncateToIndex(cell.y, r))
        return {};
    const std::vector<Entity*>* list = cellList(c, r);
    // Being a copy, the result can be walked while entities are moved between cells.
    return list ? *list : std::vector<Entity*>();
}

bool Grid::worldToCell(Vector2 world, std::uint32_t& outColumn, std::uint32_t& outRow) const {
    // A cell size of 0 (possible from data) has no cells; the division below used to fault.
    if (width == 0 || height == 0)
        return false;
    // Half a cell is added because the offset points at the centre of cell (0, 0), not its edge.
    // With width 100, offset -200 and origin 0, x = -120 gives 130, which is column 1.
    const float u = world.x - worldPosOffset.x - originPos.x + static_cast<float>(width) / 2.0f;
    const float v = world.y - worldPosOffset.y - originPos.y + static_cast<float>(height) / 2.0f;
    std::uint32_t uIndex = 0, vIndex = 0;
    // Values between -1 and 0 truncate to 0 and count as inside the first cell.
    if (!(u > -1.0f) || !(v > -1.0f) || !truncateToIndex(std::max(u, 0.0f), uIndex) ||
        !truncateToIndex(std::max(v, 0.0f), vIndex))
        return false;
    // Written even when the result is false because the cell lies past the counts, so use them
    // only on true.
    outColumn = uIndex / width;
    outRow = vIndex / height;
    return outColumn < column && outRow < row;
}

bool Grid::addEntityAtPosition(Entity* entity) {
    std::uint32_t c = 0, r = 0;
    if (!entity || !worldToCell(entity->position, c, r))
        return false;
    std::vector<Entity*>* list = cellList(c, r);
    if (!list)
        return false;
    // An entity already in a cell is not taken out of it here; moveEntity() does that.
    list->push_back(entity);
    entity->gridPos = Vector2(static_cast<float>(c), static_cast<float>(r));
    return true;
}

bool Grid::moveEntity(Entity* entity, std::uint32_t toColumn, std::uint32_t toRow) {
    // Looked up before anything is erased, so a refused move leaves the old cell intact.
    std::vector<Entity*>* target = cellList(toColumn, toRow);
    if (!entity || !target)
        return false;
    std::uint32_t c = 0, r = 0;
    // gridPos is the only record of the old cell. If it names no cell, nothing is erased and the
    // entity just arrives. A move within one cell puts it last in the list.
    if (truncateToIndex(entity->gridPos.x, c) && truncateToIndex(entity->gridPos.y, r))
        if (std::vector<Entity*>* current = cellList(c, r))
            std::erase(*current, entity);
    target->push_back(entity);
    entity->gridPos = Vector2(static_cast<float>(toColumn), static_cast<float>(toRow));
    return true;
}

void Grid::removeFromCell(Entity* entity, std::uint32_t fromColumn, std::uint32_t fromRow) {
    // gridPos is left as it was.
    if (std::vector<Entity*>* list = cellList(fromColumn, fromRow))
        std::erase(*list, entity);
}

Vector2 Grid::cellToWorld(std::uint32_t atColumn, std::uint32_t atRow) const {
    // No bounds check: a cell past the counts gives a point outside the grid.
    return Vector2(worldPosOffset.x + originPos.x + static_cast<float>(width * atColumn),
                   worldPosOffset.y + originPos.y + static_cast<float>(height * atRow));
}

void Grid::draw() {
    if (mOverlay)
        mOverlay->draw();
}

Vector2 gridNeighbourPosition(const Grid& grid, Vector2 cell, Vector2 direction, float distance) {
    Vector2 target = cell;
    if (direction == Vector2(1.0f, 0.0f))
        target.x = cell.x + distance;
    else if (direction == Vector2(-1.0f, 0.0f))
        target.x = cell.x - distance;
    else if (direction == Vector2(0.0f, 1.0f))
        target.y = cell.y + distance;
    else if (direction == Vector2(0.0f, -1.0f))
        target.y = cell.y - distance;
    // Works in floats, unlike cellToWorld(), so fractions and negative cells are allowed: width
    // 100, offset -200, cell 1 and distance 0.5 to the right give -50, midway between two centres.
    return Vector2(grid.worldPosOffset.x + grid.originPos.x + static_cast<float>(grid.width) * target.x,
                   grid.worldPosOffset.y + grid.originPos.y + static_cast<float>(grid.height) * target.y);
}

// The level's grid of equal cells: cell size and counts, where it lies in the world, and per
// cell the entities standing there. It converts between world positions and cells and draws a
// tiled overlay of the cells for debugging. The level scene holds one by value, saves it as
// its "grid" property, places every added entity in it and lays it out when the level loads.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstdint>
#include <vector>

class Entity;
class Scene;
class Sprite;

class Grid : public Serializable {
public:
    static constexpr const char* kClassName = "Grid";

    Grid();
    // Copies every member and the cells; the overlay is not shared (the copy makes its own at
    // its next layout).
    Grid(const Grid& other);
    Grid& operator=(const Grid& other);
    // Deletes the overlay; frees the cell lists, not the entities.
    ~Grid() override;

    // "width", "height", "row", "column", "originPos", "worldPosOffset".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Serializable* clone() const override;
    const char* className() const override;
    // Lays the grid out again with the remembered scene and the current offset.
    void postLoad() override { relayout(); }
    void relayout();

    // Sets the derived values, raises the scene's maxLayer to 10 x rows + 50, makes the overlay
    // and makes sure every cell exists; entities already in cells stay there. A grid beyond
    // kMaxCells gets no cells (the loading scene then refuses its level).
    void layout(Scene* layoutScene, Vector2 offset);
    // The most cells a grid lays out: far beyond any level, and few enough to allocate (a
    // damaged level once asked for two billion columns).
    static constexpr std::uint64_t kMaxCells = std::uint64_t(1) << 20;
    bool hasPlayableSize() const { return std::uint64_t(row) * column <= kMaxCells; }
    // Puts the grid's middle on originPos.
    void centre();

    // A copy of the cell's list (coordinates truncated); empty outside the grid.
    std::vector<Entity*> getEntitiesAt(Vector2 cell) const;
    // Places the entity in the cell under its world position and sets its gridPos; false
    // outside the grid.
    bool addEntityAtPosition(Entity* entity);
    // Moves the entity from the cell of its gridPos to (column, row) and sets gridPos; false
    // and nothing changes outside the grid. The world position is left alone.
    bool moveEntity(Entity* entity, std::uint32_t toColumn, std::uint32_t toRow);
    // Erases every occurrence of the entity from that cell.
    void removeFromCell(Entity* entity, std::uint32_t fromColumn, std::uint32_t fromRow);
    // World position of the centre of a cell.
    Vector2 cellToWorld(std::uint32_t atColumn, std::uint32_t atRow) const;
    // The cell under a world position; false outside the grid.
    bool worldToCell(Vector2 world, std::uint32_t& outColumn, std::uint32_t& outRow) const;
    bool isInside(Vector2 cell) const;
    // Draws the overlay.
    void draw();

    std::uint32_t height = 1;   // cell height in world units
    std::uint32_t width = 1;    // cell width
    float mWidthF = 0.0f;       // width and height as floats, set by layout
    float mHeightF = 0.0f;
    std::uint32_t row = 1;      // number of rows
    std::uint32_t column = 1;   // number of columns
    Vector2 mTiling;            // (columns, rows): the overlay's texture repeat
    std::uint32_t mCellCount = 1;
    Vector2 originPos;          // the world point the grid is centred on
    Vector2 worldPosOffset;     // centre of cell (0, 0) relative to originPos
    Vector2 mCentreOffset;      // from the centre of cell (0, 0) to the middle of the grid
    Scene* scene = nullptr;     // the scene of the last layout, not owned
    Sprite* mOverlay = nullptr; // owned
    // Indexed by column, then row: the entities in each cell, in arrival order.
    std::vector<std::vector<std::vector<Entity*>>> cells;

private:
    // The cell's list, or null when the grid has no such cell.
    std::vector<Entity*>* cellList(std::uint32_t atColumn, std::uint32_t atRow);
    const std::vector<Entity*>* cellList(std::uint32_t atColumn, std::uint32_t atRow) const;
    void placeOverlay();
};

// The world point `distance` cells from `cell` along a unit direction; the cell itself for any
// other direction.
Vector2 gridNeighbourPosition(const Grid& grid, Vector2 cell, Vector2 direction, float distance);

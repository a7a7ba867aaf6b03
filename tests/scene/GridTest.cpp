/*
 * Checks how a grid turns cells into world positions and back, how it files entities in its cells,
 * and what it does with sizes it cannot serve. Many tests lay out a grid without a scene through
 * gridOf and run a table of cases through one method. The fixture near the end adds a scene with a
 * grid, which row layers and an entity's own cell queries need. An entity's place is held twice,
 * in the grid's cell list and in its gridPos, so tests of moves look at both.
 */
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "kit/SceneKit.h"
#include "scene/Grid.h"
#include "scene/GridEntity.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lays the grid out with a null scene, so there is no maxLayer to raise and the cells can be
// tested alone.
Grid gridOf(std::uint32_t columns, std::uint32_t rows, std::uint32_t width, std::uint32_t height) {
    Grid grid;
    testkit::layoutGrid(grid, nullptr, columns, rows, width, height);
    return grid;
}

TEST(GridTest, CentringPutsTheMiddleOfTheGridOnItsOrigin) {
    // The offset is the centre of cell (0, 0), half the distance between the outer centres to the
    // left and below. Five columns of 100 have outer centres 400 apart, giving -200; four have
    // them 300 apart, giving -150; a single row gives 0.
    struct Case {
        std::uint32_t columns, rows, width, height;
        Vector2 offset;
    };
    const Case cases[] = {
        {1, 1, 1, 1, {0.0f, 0.0f}},
        {5, 1, 100, 100, {-200.0f, 0.0f}},
        {4, 3, 100, 80, {-150.0f, -80.0f}},
        {2, 2, 75, 75, {-37.0f, -37.0f}},  // half of 75 in integers
    };
    for (const Case& test : cases) {
        Grid grid = gridOf(test.columns, test.rows, test.width, test.height);
        EXPECT_EQ(grid.worldPosOffset, test.offset) << test.columns << "x" << test.rows;
    }
    Grid five = gridOf(5, 1, 100, 100);
    // An odd count puts the middle column on the origin: -200, -100, 0, 100, 200.
    for (std::uint32_t c = 0; c < 5; ++c)
        EXPECT_EQ(five.cellToWorld(c, 0).x, -200.0f + 100.0f * static_cast<float>(c));
    Grid four = gridOf(4, 1, 100, 100);
    // With an even count no column lies on the origin; the outer two sit at equal distances on
    // either side.
    EXPECT_EQ(four.cellToWorld(0, 0).x, -150.0f);
    EXPECT_EQ(four.cellToWorld(3, 0).x, 150.0f);
}

TEST(GridTest, WorldPositionsMapToTheNearestCellCentre) {
    Grid grid = gridOf(5, 4, 100, 100);  // columns at -200..200, rows at -150..150
    // An origin away from zero shows that worldToCell takes it off before looking for the cell.
    grid.originPos = Vector2(1000.0f, 0.0f);
    struct Case {
        Vector2 world;
        bool inside;
        std::uint32_t column, row;
    };
    // Measured from the grid's left edge, 250 left of the origin, 149 lies at 399 and falls in
    // column 3, while 150 lies at 400 and falls in column 4. On the far left, -250.5 lies at -0.5,
    // which truncates to 0, but -251 lies at -1 and is refused. On the right, 250 lies at 500,
    // which would be column 5 of 0 to 4.
    const Case cases[] = {
        {{1000.0f - 200.0f, -150.0f}, true, 0, 0},
        {{1000.0f + 100.0f, 50.0f}, true, 3, 2},
        {{1000.0f + 149.0f, 99.0f}, true, 3, 2},
        {{1000.0f + 150.0f, 100.0f}, true, 4, 3},  // halfway goes to the right or upper cell
        {{1000.0f - 250.5f, -150.0f}, true, 0, 0},  // u between -1 and 0 still counts
        {{1000.0f - 251.0f, -150.0f}, false, 0, 0},
        {{1000.0f + 250.0f, 0.0f}, false, 0, 0},   // more than half a cell past the last column
        {{1000.0f, 250.0f}, false, 0, 0},
    };
    for (const Case& test : cases) {
        std::uint32_t column = 99, row = 99;
        const bool inside = grid.worldToCell(test.world, column, row);
        EXPECT_EQ(inside, test.inside) << test.world.x << "," << test.world.y;
        // The cell is compared only for points inside; in the refused cases the 0, 0 is mere
        // filler.
        if (inside && test.inside) {
            EXPECT_EQ(column, test.column);
            EXPECT_EQ(row, test.row);
        }
    }
}

TEST(GridTest, CellQueriesTruncateAndRefuseOutsideCells) {
    Grid grid = gridOf(3, 3, 10, 10);
    GridEntity entity;
    // The position has to be set first, because addEntityAtPosition works out the cell from it and
    // then writes gridPos.
    entity.position = grid.cellToWorld(2, 1);
    ASSERT_TRUE(grid.addEntityAtPosition(&entity));
    EXPECT_EQ(entity.gridPos, Vector2(2.0f, 1.0f));

    struct Case {
        Vector2 cell;
        std::size_t count;
    };
    // (2.9, 1.5) truncates to (2, 1) and finds the entity. -1 and 3 lie just outside the three
    // columns, and (1, 1) is a valid cell with nobody in it.
    for (const Case& test : {Case{{2.0f, 1.0f}, 1}, Case{{2.9f, 1.5f}, 1}, Case{{-1.0f, 0.0f}, 0},
                             Case{{3.0f, 1.0f}, 0}, Case{{1.0f, 1.0f}, 0}}) {
        EXPECT_EQ(grid.getEntitiesAt(test.cell).size(), test.count) << test.cell.x << "," << test.cell.y;
    }

    EXPECT_FALSE(grid.moveEntity(&entity, 3, 0));  // column equal to the count
    // A refused move must leave the entity where it was, or its gridPos would name a cell that
    // does not list it.
    EXPECT_EQ(entity.gridPos, Vector2(2.0f, 1.0f));
    EXPECT_TRUE(grid.moveEntity(&entity, 0, 2));
    // A successful move takes the entity out of the old cell as well as adding it to the new one;
    // otherwise it would be found in both.
    EXPECT_TRUE(grid.getEntitiesAt(Vector2(2.0f, 1.0f)).empty());
    EXPECT_EQ(grid.getEntitiesAt(Vector2(0.0f, 2.0f)), (std::vector<Entity*>{&entity}));
    EXPECT_EQ(entity.position, grid.cellToWorld(2, 1));  // the mover glides; the grid does not move it
    grid.removeFromCell(&entity, 0, 2);
    EXPECT_TRUE(grid.getEntitiesAt(Vector2(0.0f, 2.0f)).empty());
}

TEST(GridTest, NeighbourPositionFollowsUnitDirectionsOnly) {
    Grid grid = gridOf(5, 5, 100, 100);
    const Vector2 cell(2.0f, 2.0f);
    struct Case {
        Vector2 direction;
        float distance;
        Vector2 expected;
    };
    // The distance counts cells: two steps left from column 2 end in column 0. A diagonal is not a
    // unit direction along one axis, so it yields the centre of the starting cell.
    for (const Case& test : {Case{{1.0f, 0.0f}, 1.0f, grid.cellToWorld(3, 2)}, Case{{-1.0f, 0.0f}, 2.0f, grid.cellToWorld(0, 2)},
                             Case{{0.0f, 1.0f}, 1.0f, grid.cellToWorld(2, 3)}, Case{{0.0f, -1.0f}, 1.0f, grid.cellToWorld(2, 1)},
                             Case{{1.0f, 1.0f}, 1.0f, grid.cellToWorld(2, 2)}}) {
        EXPECT_EQ(gridNeighbourPosition(grid, cell, test.direction, test.distance), test.expected)
            << test.direction.x << "," << test.direction.y;
    }
}

TEST(GridTest, LayoutRaisesMaxLayerForTheRows) {
    struct Case {
        std::uint32_t rows, maxLayerBefore, maxLayerAfter;
    };
    // Twelve rows need layers up to 170, so 100 is raised, while 500 is already enough and is not
    // lowered. Five rows fit within 100.
    for (const Case& test : {Case{12, 100, 170}, Case{5, 100, 100}, Case{12, 500, 500}}) {
        Scene scene;
        scene.maxLayer = test.maxLayerBefore;
        Grid grid;
        testkit::layoutGrid(grid, &scene, 3, test.rows);
        EXPECT_EQ(scene.maxLayer, test.maxLayerAfter) << test.rows << " rows";
    }
}

// Found by the level fuzzer: two billion columns asked for 48 GB of cell lists. A grid beyond
// the limit gets no cells and leaves the layers alone; the loading scene refuses its level.
TEST(GridTest, AGridBeyondTheLimitMakesNoCellsAndLeavesTheLayersAlone) {
    Scene scene;
    const std::uint32_t layers = scene.maxLayer;
    Grid grid;
    // 2048 columns by 1024 rows ask for 2,097,152 cells.
    testkit::layoutGrid(grid, &scene, 1u << 11, 1u << 10);
    EXPECT_FALSE(grid.hasPlayableSize());
    // With no cell lists made, even cell (0, 0) has to be refused before anything is indexed.
    EXPECT_TRUE(grid.getEntitiesAt(Vector2(0, 0)).empty());
    EXPECT_EQ(scene.maxLayer, layers);
}

TEST(GridTest, RelayoutWithMoreRowsKeepsEntitiesAndMakesTheNewCells) {
    // A second layout with more rows used to leave the first columns short while lookups
    // indexed them with the new row count.
    Grid grid = gridOf(2, 2, 10, 10);
    GridEntity entity;
    entity.position = grid.cellToWorld(1, 1);
    ASSERT_TRUE(grid.addEntityAtPosition(&entity));

    // Changing the counts makes no cells; relayout does. No lookup may come in between, since the
    // counts then run ahead of the lists.
    grid.row = 5;
    grid.column = 3;
    grid.relayout();
    EXPECT_EQ(grid.getEntitiesAt(Vector2(1.0f, 1.0f)), (std::vector<Entity*>{&entity}));
    for (std::uint32_t c = 0; c < 3; ++c) {
        for (std::uint32_t r = 0; r < 5; ++r) {
            // Fourteen of the fifteen cells must be empty, among them rows 2 to 4 of the two old
            // columns and the whole of the new one.
            if (c != 1 || r != 1) {
                EXPECT_TRUE(grid.getEntitiesAt(Vector2(static_cast<float>(c), static_cast<float>(r))).empty());
            }
        }
    }
    // Row 4 of column 0 is a new row in an old column, so the move needs a list that the first
    // layout did not make.
    EXPECT_TRUE(grid.moveEntity(&entity, 0, 4));
    EXPECT_EQ(grid.getEntitiesAt(Vector2(0.0f, 4.0f)).size(), 1u);
}

TEST(GridTest, ZeroCellSizeFromDataHasNoCellsInsteadOfDividingByZero) {
    DataElement element;
    element.name = "grid";
    element.setParam("width", "0");
    element.setParam("height", "0");
    element.setParam("row", "3");
    element.setParam("column", "3");
    Grid grid;
    // Reading only fills the fields; postLoad then lays the grid out from them, so the zero sizes
    // reach the layout as they would from a level.
    deserialise(element, grid.getProperties(), grid);
    grid.postLoad();
    GridEntity entity;
    // The entity's cell is found by dividing by the cell size, so with size zero it cannot be
    // placed at all.
    EXPECT_FALSE(grid.addEntityAtPosition(&entity));
    std::uint32_t column = 0, row = 0;
    EXPECT_FALSE(grid.worldToCell(Vector2(), column, row));
    EXPECT_EQ(grid.cellToWorld(2, 2), Vector2());
}

TEST(GridTest, CopyKeepsCellsButNotTheOverlay) {
    Grid grid = gridOf(2, 2, 10, 10);
    GridEntity entity;
    entity.position = grid.cellToWorld(0, 1);
    grid.addEntityAtPosition(&entity);
    Grid copy;
    // Assigning to an existing grid exercises copy assignment; an initializer would use the copy
    // constructor.
    copy = grid;
    // The cells hold plain pointers, so both grids now list the same entity and neither made a new
    // one.
    EXPECT_EQ(copy.getEntitiesAt(Vector2(0.0f, 1.0f)).size(), 1u);
    EXPECT_EQ(copy.mOverlay, nullptr);
    EXPECT_NE(grid.mOverlay, nullptr);
}

class GridEntityTest : public testkit::SceneFixture {
protected:
    void TearDown() override {
        SceneFixture::TearDown();
        // The entities are deleted last, so they are still alive while the base teardown runs.
        testkit::deleteEntities(entities);
    }
    testkit::GridTestScene scene;
    std::vector<Entity*> entities;
};

TEST_F(GridEntityTest, RowLayersFollowTheBaseLayerAndStopRestoresIt) {
    auto* mover = new GridEntity();
    mover->layer = 5;
    entities.push_back(mover);
    auto* fixed = new GridEntity();
    fixed->dynamicLayer = false;
    fixed->layer = 5;
    entities.push_back(fixed);
    // Twelve rows raise the scene's maxLayer to 170, the limit that the clamping below runs into.
    testkit::layoutGrid(scene.grid, &scene, 4, 12);
    testkit::placeAt(scene, scene.grid, 1, 3, mover);
    testkit::placeAt(scene, scene.grid, 2, 3, fixed);

    struct Case {
        std::uint32_t base, row, layer;
    };
    // Each row adds 10 to the base layer: 5 + 3 * 10 = 35, 2 + 11 * 10 = 112 and 30 + 11 * 10 =
    // 140.
    for (const Case& test : {Case{5, 3, 35}, Case{2, 11, 112}, Case{30, 11, 140}}) {
        scene.grid.moveEntity(mover, 1, test.row);
        mover->setBaseLayer(test.base);
        EXPECT_EQ(mover->layer, test.layer) << test.base << " in row " << test.row;
        EXPECT_EQ(mover->mBaseLayer, test.base);
    }
    mover->setLayer(9);  // with a dynamic layer the value is the base layer
    // The mover still stands in row 11, so base 9 gives 9 + 110.
    EXPECT_EQ(mover->layer, 119u);
    scene.grid.moveEntity(mover, 1, 11);
    mover->setBaseLayer(100);  // 210 lies above maxLayer 170
    EXPECT_EQ(mover->layer, 170u);
    // The entity must be filed under the clamped layer, not under 210, or it would never be drawn.
    EXPECT_EQ(scene.mLayerIndex.at(170), (std::vector<Entity*>{mover}));

    EXPECT_EQ(fixed->layer, 5u);  // no row layer without dynamicLayer
    fixed->setLayer(7);
    EXPECT_EQ(fixed->layer, 7u);

    mover->setBaseLayer(5);
    // Base 5 in row 11 had made the layer 115; stop takes the row's share off again.
    mover->stop();
    EXPECT_EQ(mover->layer, 5u);
}

TEST_F(GridEntityTest, CellQueriesOfAGridEntity) {
    // The text is read from the top line down, so the first '#' becomes entities[0] in column 0 of
    // the upper row, and the second becomes entities[1].
    entities = testkit::placeFromText(scene, scene.grid, "#..\n"
                                                         ".#.\n",
                                      {{'#', [] { return new GridEntity(); }}});
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]->gridPos, Vector2(0.0f, 1.0f));  // the top line is the upper row
    EXPECT_EQ(entities[1]->gridPos, Vector2(1.0f, 0.0f));
    EXPECT_EQ(scene.getEntitiesAt(Vector2(1.0f, 0.0f)), (std::vector<Entity*>{entities[1]}));

    auto* asker = static_cast<GridEntity*>(entities[0]);
    EXPECT_TRUE(asker->isInsideGrid(Vector2(2.0f, 1.0f)));
    EXPECT_FALSE(asker->isInsideGrid(Vector2(3.0f, 1.0f)));
    EXPECT_FALSE(asker->isInsideGrid(Vector2(0.0f, -1.0f)));

    enter(scene);  // the frame entities are taken at the end of each update
    EXPECT_EQ(asker->getEntitiesAtCell(Vector2(1.0f, 0.0f)), (std::vector<Entity*>{entities[1]}));
    // Unlike the grid's lookup, which truncates, this query compares gridPos exactly, so an offset
    // of 0.0001 is enough to hide the entity.
    entities[1]->gridPos = Vector2(1.0f, 0.0001f);
    EXPECT_TRUE(asker->getEntitiesAtCell(Vector2(1.0f, 0.0f)).empty());
    entities[1]->gridPos = Vector2(1.0f, 0.0f);

    scene.removeEntity(entities[1]);
    // Leaving the scene also empties the grid cell, which would otherwise keep a pointer to an
    // entity the scene no longer has.
    EXPECT_TRUE(scene.getEntitiesAt(Vector2(1.0f, 0.0f)).empty());
}

} // namespace

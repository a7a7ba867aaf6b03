// Fixtures for tests of scenes, entities and everything that stands on a grid: a scene with a
// grid of its own (built in code or from a short text map), entities placed by cell, frames
// run through the engine with a fake frame time, and keys and the pointer sent through Input
// as the window sends them.
#pragma once
#include "kit/TestKit.h"
#include "scene/Entity.h"
#include "scene/Grid.h"
#include "scene/GridEntity.h"
#include "scene/Scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// A grid entity that writes "name:hook" into a shared log for every hook the scene calls
// (initialize, register, unregister, start, lateStart, stop, update, afterStep, draw,
// drawDebug, stepForward, stepBackward).
class RecordingEntity : public GridEntity {
public:
    RecordingEntity(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void initialize() override { note("initialize"); }
    void registerWithScene() override { note("register"); }
    void unregisterFromScene() override { note("unregister"); }
    void start() override { note("start"); }
    void lateStart() override { note("lateStart"); }
    void stop() override {
        GridEntity::stop();
        note("stop");
    }
    void update() override {
        GridEntity::update();
        note("update");
    }
    void afterStep() override { note("afterStep"); }
    void draw() override { note("draw"); }
    void drawDebug() override { note("drawDebug"); }
    void stepForward() override {
        GridEntity::stepForward();
        note("stepForward");
    }
    void stepBackward() override {
        GridEntity::stepBackward();
        note("stepBackward");
    }

    const std::string& name() const { return mName; }

private:
    void note(const char* hook) { mLog.push_back(mName + ":" + hook); }

    std::vector<std::string>& mLog;
    std::string mName;
};

// A scene with a grid, standing in for the level scene: an added entity is placed in the cell
// under its position and, when it has a dynamic layer, put on its row's layer; cell queries
// answer from the grid; after each update the timed entities are the frame entities.
class GridTestScene : public Scene {
public:
    Grid grid;
    std::vector<Entity*> mFrameEntities;

    Grid* getGrid() override { return &grid; }
    const std::vector<Entity*>& getFrameEntities() const override { return mFrameEntities; }
    std::vector<Entity*> getEntitiesAt(Vector2 cell) override { return grid.getEntitiesAt(cell); }
    void addEntity(Entity* entity) override;
    void removeEntity(Entity* entity) override;
    void update() override;
};

// Lays the grid out with `columns` x `rows` cells of the given size, centred on the origin.
void layoutGrid(Grid& grid, Scene* scene, std::uint32_t columns, std::uint32_t rows, std::uint32_t cellWidth = 100,
                std::uint32_t cellHeight = 100);

// Puts the entity on the centre of the cell and adds it to the scene at once.
template <class T>
T* placeAt(Scene& scene, const Grid& grid, std::uint32_t column, std::uint32_t row, T* entity) {
    entity->position = grid.cellToWorld(column, row);
    entity->mTargetPosition = entity->position;
    scene.addEntity(entity);
    return entity;
}

// Makes the entity for one character of a text map.
using Legend = std::map<char, std::function<Entity*()>>;

// A text map, one line per row with the top line the highest row, one character per cell;
// characters missing from the legend ('.', ' ') leave the cell empty. Lays the grid out to the
// map's size (cells of 100) when `layOut` is set, places every entity, and returns them in
// reading order; the caller owns them (see deleteEntities).
std::vector<Entity*> placeFromText(Scene& scene, Grid& grid, std::string_view text, const Legend& legend,
                                   bool layOut = true);

// Removes the entities from their scene, unsubscribes nothing, and deletes them.
void deleteEntities(std::vector<Entity*>& entities);

// An engine without a window (EngineFixture) that runs scenes: one frame switches to a
// scene, frames run with a chosen frame time, and the pointer and mouse buttons are set by
// the messages the window would send. The current scene is exited when the test ends.
class SceneFixture : public EngineFixture {
protected:
    void TearDown() override;

    // Requests the scene and runs one frame: the old scene's exit, this one's enter, its
    // first update.
    void enter(Scene& scene);
    // One engine frame after `seconds` of fake time.
    void frame(double seconds = 1.0 / 60.0);
    // Moves the pointer to a point of the 1280 x 720 virtual screen (y up).
    void pointAt(Vector2 screen);
    // Mouse button messages (1 left, 2 right, 4 middle).
    void pressButton(int button = 1);
    void releaseButton(int button = 1);
};

} // namespace testkit

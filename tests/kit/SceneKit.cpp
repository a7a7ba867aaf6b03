/*
 * Places entities on a test scene's grid and drives the engine by frames and mouse messages. A
 * text map is cut into lines, the grid is laid out to fit, and each known character's entity goes
 * through placeAt() into the scene's addEntity(), which for a GridTestScene also enters it in its
 * cell. Removal undoes both, so scene and grid list the same entities.
 */
#include "kit/SceneKit.h"

#include "core/Input.h"
#include "platform/NativeWindow.h"
#include "scene/GridEntity.h"

#include <cmath>
#include <string>

namespace testkit {

void GridTestScene::addEntity(Entity* entity) {
    Scene::addEntity(entity);
    if (!entity)
        return;
    // The entity is placed by its position, which must be set before it is added.
    grid.addEntityAtPosition(entity);
    if (auto* gridEntity = dynamic_cast<GridEntity*>(entity); gridEntity && gridEntity->dynamicLayer)
        gridEntity->setBaseLayer(gridEntity->layer);
}

void GridTestScene::removeEntity(Entity* entity) {
    // The cell is left first, while gridPos still names it. The check also keeps a negative
    // position from being cast to an unsigned index.
    if (entity && grid.isInside(entity->gridPos))
        grid.removeFromCell(entity, static_cast<std::uint32_t>(entity->gridPos.x),
                            static_cast<std::uint32_t>(entity->gridPos.y));
    Scene::removeEntity(entity);
}

void GridTestScene::update() {
    Scene::update();
    // Copied after the update, so during an update the frame entities are still those of the frame
    // before.
    mFrameEntities = mTimedEntities;
}

void layoutGrid(Grid& grid, Scene* scene, std::uint32_t columns, std::uint32_t rows, std::uint32_t cellWidth,
                std::uint32_t cellHeight) {
    grid.column = columns;
    grid.row = rows;
    grid.width = cellWidth;
    grid.height = cellHeight;
    // The cell counts and sizes must be set before the layout, which is then centred.
    grid.layout(scene, Vector2());
    grid.centre();
}

std::vector<Entity*> placeFromText(Scene& scene, Grid& grid, std::string_view text, const Legend& legend,
                                   bool layOut) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The lines are views into the caller's text, not copies. On the last line `end` is npos
        // and substr takes all that is left.
        std::string_view line = text.substr(0, end);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    std::size_t columns = 0;
    for (std::string_view line : lines)
        columns = std::max(columns, line.size());
    if (layOut)
        layoutGrid(grid, &scene, static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(lines.size()));

    std::vector<Entity*> placed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto row = static_cast<std::uint32_t>(lines.size() - 1 - i);
        for (std::size_t c = 0; c < lines[i].size(); ++c) {
            auto maker = legend.find(lines[i][c]);
            if (maker == legend.end())
                continue;
            placed.push_back(placeAt(scene, grid, static_cast<std::uint32_t>(c), row, maker->second()));
        }
    }
    return placed;
}

void deleteEntities(std::vector<Entity*>& entities) {
    for (Entity* entity : entities) {
        // Taken out of the scene first, so that neither it nor its grid keeps a pointer to a
        // deleted entity.
        if (entity->scene)
            entity->scene->removeEntity(entity);
        delete entity;
    }
    entities.clear();
}

void SceneFixture::TearDown() {
    if (engine.mCurrentScene)
        engine.mCurrentScene->exit();
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    EngineFixture::TearDown();
}

void SceneFixture::enter(Scene& scene) {
    engine.mNextScene = &scene;
    frame();
}

void SceneFixture::frame(double seconds) {
    advance(seconds);
}

void SceneFixture::pointAt(Vector2 screen) {
    // Without a window the client area is the virtual screen itself, y down from the top left.
    platform::Message move;
    move.type = platform::MessageType::MouseMove;
    // The origin maps to (640, 360) and the top left corner (-640, 360) to (0, 0). Rounding avoids
    // the pull toward zero of a plain cast.
    move.x = static_cast<int>(std::lround(screen.x + 640.0f));
    move.y = static_cast<int>(std::lround(360.0f - screen.y));
    gInput.handleMouseMessage(move);
}

void SceneFixture::pressButton(int button) {
    platform::Message down;
    down.type = platform::MessageType::ButtonDown;
    down.key = button;
    gInput.handleMouseMessage(down);
}

void SceneFixture::releaseButton(int button) {
    platform::Message up;
    up.type = platform::MessageType::ButtonUp;
    up.key = button;
    gInput.handleMouseMessage(up);
}

} // namespace testkit

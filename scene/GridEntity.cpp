/*
 * Derives an entity's draw layer from its grid row and answers cell questions through the scene,
 * giving false or an empty list when there is none.
 */
#include "scene/GridEntity.h"

#include "data/TypeRegistry.h"
#include "scene/BufferList.h"
#include "scene/Grid.h"
#include "scene/Scene.h"

#include <cmath>

GridEntity::GridEntity() {
    dynamicLayer = true;
}

GridEntity* GridEntity::clone() const {
    return new GridEntity();
}

const char* GridEntity::className() const {
    return kClassName;
}

void GridEntity::stop() {
    if (dynamicLayer)
        layer = mBaseLayer;
}

void GridEntity::setLayer(std::uint32_t value) {
    if (!dynamicLayer) {
        Entity::setLayer(value);
        return;
    }
    mBaseLayer = value;
    setBaseLayer(value);
}

void GridEntity::setBaseLayer(std::uint32_t base) {
    mBaseLayer = base;
    // A row of 3.7 with base 5 gives 5 + 30 = 35; negative rows count as 0. A later change of
    // gridPos does not update the layer until this runs again.
    const float rowTruncated = std::trunc(gridPos.y);
    const std::uint32_t rowIndex = rowTruncated > 0.0f ? static_cast<std::uint32_t>(rowTruncated) : 0u;
    Entity::setLayer(base + rowIndex * 10u);
}

bool GridEntity::isInsideGrid(Vector2 cell) const {
    const Grid* grid = scene ? scene->getGrid() : nullptr;
    return grid && grid->isInside(cell);
}

std::vector<Entity*> GridEntity::getEntitiesAtCell(Vector2 cell) const {
    std::vector<Entity*> found;
    if (!scene)
        return found;
    // Compares positions exactly instead of reading the grid's lists, so an entity with a
    // fractional gridPos matches no whole cell.
    for (Entity* entity : scene->getFrameEntities())
        if (entity->gridPos == cell)
            found.push_back(entity);
    return found;
}

void GridEntity::writeStateHead() {
    if (!mEntityBuffer)
        return;
    if (BufferRecord* record = mEntityBuffer->back()) {
        record->position = position;
        record->gridPos = gridPos;
    }
}

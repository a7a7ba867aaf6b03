/*
 * Places extra entities in a level's element tree by grid cell and finds them again by class and
 * cell. Both directions build the position with the same text function, so a lookup is an exact
 * string match, not a numeric comparison. Both need the level to have an "entityContainer" child,
 * which they use unchecked.
 */
#include "ObjectLevel.h"

#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstdio>

namespace objects {

namespace {

constexpr float kCell = 100.0f;

Vector2 offsetOf(const DataElement& level) {
    Vector2 offset;
    if (const DataElement* grid = level.findChild("grid"))
        std::sscanf(grid->getParam("worldPosOffset", "0,0").c_str(), "%f,%f", &offset.x, &offset.y);
    return offset;
}

// With offset 0,0, column 2 and row 1 give "200.000000,100.000000"; a stored position written with
// fewer decimals does not match in idAt.
std::string worldText(const DataElement& level, int column, int row) {
    const Vector2 offset = offsetOf(level);
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", static_cast<double>(offset.x + kCell * static_cast<float>(column)),
                  static_cast<double>(offset.y + kCell * static_cast<float>(row)));
    return text;
}

} // namespace

int addAt(DataElement& level, const char* className, int column, int row, Params params) {
    DataElement* container = level.findChild("entityContainer");
    // The counter is shared by all levels in the process: the first id is 5001 and none repeats.
    static int nextId = 5000;
    const int id = ++nextId;
    DataElement* entity = container->createChild();
    entity->name = className;
    entity->setParam("typeHash", typeHashOf(className));
    entity->setParam("typeName", typeNameOf(className));
    entity->setParam("id", std::to_string(id));
    entity->setParam("position", worldText(level, column, row));
    for (const auto& [key, value] : params)
        entity->setParam(key, value);
    return id;
}

int idAt(const DataElement& level, const char* className, int column, int row) {
    const std::string where = worldText(level, column, row);
    const DataElement* container = level.findChild("entityContainer");
    for (const DataElement* entity : container->children)
        if (entity->name == className && entity->getParam("position", "") == where)
            return std::stoi(entity->getParam("id", "0"));
    return 0;
}

} // namespace objects

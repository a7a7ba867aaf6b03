// Level maps for the tests of plates, missiles, detectors and patrols: the level kit's map,
// with further objects added to the level element by cell before the scene is read.
#pragma once
#include "data/DataElement.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace objects {

using Params = std::initializer_list<std::pair<const char*, std::string>>;

// Adds an entity of the class at the cell (cells of 100, the map's offset) and answers its id.
int addAt(DataElement& level, const char* className, int column, int row, Params params = {});
// The id of the first entity of the class standing on the cell; 0 when none.
int idAt(const DataElement& level, const char* className, int column, int row);

} // namespace objects

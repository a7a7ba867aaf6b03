// What a level file can get wrong that the reader and the level still take: portals without a
// partner (or naming themselves or something else), ids given twice, more than one player,
// puzzle objects (not the scenery) outside the grid, a goal leading to a name that is no level. The loading
// screen prints what it finds in one line and the level plays as it stands.
#pragma once
#include <string>

class GridScene;

// The damage of a built and loaded level as one text ("portal 4 has no partner; id 7 given
// twice"), each kind naming at most a few cases; empty for a sound level.
std::string describeLevelDamage(const GridScene& level);

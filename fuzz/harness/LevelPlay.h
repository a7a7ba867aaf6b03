// A level file played headless as a player would: read by the loading scene, entered, then
// keys. Shared by the level, tunables and cutscene harnesses.
#pragma once
#include <string>
#include <string_view>

namespace fuzzkit {

struct LevelRun {
    bool entered = false;    // the level scene became the current scene
    bool completed = false;  // the player reached a goal
    bool cutscene = false;   // a cutscene held the HUD at the end of some key
};

// Writes `levelBytes` as the level "fuzz", asks the engine for it and plays `keys` (see
// fuzz::level). A level the loading scene refuses must have printed its line.
LevelRun playLevel(std::string_view levelBytes, std::string_view keys);
// The hand-made level with every object, packed; its cutscene object plays `cutsceneFile`.
std::string everyObjectLevel(const std::string& cutsceneFile);

} // namespace fuzzkit

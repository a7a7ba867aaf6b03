// The level-select map's fixture: a game folder of its own with a few small levels (so spots
// whose level file is missing show as they do in a partial build), a save folder of its own, a
// plain scene standing in for the main menu, and the map loaded and ready to enter.
#pragma once
#include "kit/SceneKit.h"
#include "menus/Overworld.h"

#include <string>
#include <string_view>

namespace maptest {

class MapFixture : public testkit::SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A level of the folder, built from a character map (see testkit::levelElementFromMap),
    // whose goal leads to `next`.
    void writeLevel(const std::string& name, std::string_view map, const std::string& next);
    void removeLevel(const std::string& name);
    // Loads the map and keeps what it printed.
    void loadMap();
    // A key held for `frames` frames (its first frame is a press, as from the window), released.
    void hold(int code, int frames);
    // Pressed and released between two frames.
    void tap(int code);
    void click(Vector2 screen);
    // Frames until the scene of the level is current (through the loading scene); null when not.
    Scene* runToLevel();

    testkit::TempDir gameDir;
    testkit::TempDir saveDir;
    testkit::ScopedEnv appData{"APPDATA", saveDir.path()};
    Scene mainMenu;
    Overworld map;
    std::string loadOutput;
};

} // namespace maptest

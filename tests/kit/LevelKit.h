// Fixtures for tests of the playable level: level scenes built from a character map or from a
// level's text form through the data reader (the way the loading scene builds them), entered
// through the engine, and played with the real keys: a move is a held arrow key, an undo a
// released 'Z', each followed by the frames the turn takes.
#pragma once
#include "kit/SceneKit.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class Box;
class GridScene;
class Player;

namespace testkit {

// A level's element tree from a character map, one line per row (the top line the highest),
// cells of 100: '#' wall, 'w' wall that is not collidable, 'P' player, 'B' box, 'b' box that is
// not collidable, 'O' hole, 'X' a box standing over an open hole the player may cross, 'G' goal, 'D' closed door, digits portal pairs ('1' links the two
// '1' cells; a digit that occurs once is a portal without partner), '.' or ' ' floor.
// Entities carry no graphic.
DataElement levelElementFromMap(std::string_view map);
// A scene built by the data reader from a level element, or from a level file's text form;
// null when the text does not read or names no scene. The caller owns it.
GridScene* readLevel(const DataElement& sceneElement);
GridScene* readLevelText(std::string_view text);
std::string readTextFile(const std::string& path);
// A tunables text of assets/data/globals (such as "scenery.txt") and then the overrides, loaded
// into GlobalData as the game loads its packed file.
void loadShippedGlobals(const std::string& fileName, const std::map<std::string, std::string>& overrides = {});

// Move letters: 'R', 'L', 'U', 'D'; 'Z' undoes; anything else is skipped.
class LevelFixture : public SceneFixture {
protected:
    void TearDown() override;

    // Takes the scene, loads it and makes it current (its first update runs).
    GridScene& start(GridScene* scene);
    GridScene& startMap(std::string_view map);
    // Leaves and deletes the level, so that a test can start another.
    void closeLevel();
    // One move or undo through the keys, then the frames until the next move may come.
    void step(char letter);
    void play(std::string_view letters);
    // `count` frames of `seconds` each (0: the fixture's frame time).
    void frames(int count, double seconds = 0.0);
    // Frames until the player has arrived and may move again.
    void settle();
    // One frame of the fixture's frame time.
    void tick() { frame(frameTime); }

    Player& player();
    // The entities of the level's cell, in cell order.
    std::vector<Entity*> cell(int column, int row);
    // The first entity of the class in the cell, or null.
    template <class T>
    T* at(int column, int row) {
        for (Entity* entity : cell(column, row))
            if (auto* found = dynamic_cast<T*>(entity))
                return found;
        return nullptr;
    }
    // Every entity of the class, in list order.
    template <class T>
    std::vector<T*> all();

    GridScene* level = nullptr;
    // The fake frame time of every frame the fixture runs (a test may play at 10 fps).
    double frameTime = 1.0 / 60.0;
};

} // namespace testkit

#include "gameplay/level/GridScene.h"

template <class T>
std::vector<T*> testkit::LevelFixture::all() {
    std::vector<T*> found;
    for (Entity* entity : level->mEntities)
        if (auto* typed = dynamic_cast<T*>(entity))
            found.push_back(typed);
    return found;
}

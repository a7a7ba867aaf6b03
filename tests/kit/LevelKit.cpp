/*
 * Builds playable levels from character maps or level text and plays them through the engine with
 * key events. A map becomes an element tree, the data reader turns the tree into a GridScene, and
 * start() loads it, enters it and waits until the player is at rest. From there each letter
 * becomes a key press and release followed by the frames it needs. The fixture owns the level from
 * start() until closeLevel(), which must run between two starts because start() overwrites the
 * pointer.
 */
#include "kit/LevelKit.h"

#include "core/Input.h"
#include "data/ArcText.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/objects/Wall.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <fstream>
#include <map>
#include <sstream>

namespace testkit {

namespace {

// The edge of a cell in world units, used for the grid's size and the entities' positions alike;
// the two must agree for entities to stand on cell centres.
constexpr int kCell = 100;

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

// The text form of a vector parameter: -150 and 50 become "-150.000000,50.000000".
std::string pair(float x, float y) {
    return number(x) + "," + number(y);
}

// The container owns the new element; the pointer is returned so that callers can add the
// parameters of their class to it.
DataElement* addEntity(DataElement& container, const char* className, float x, float y, int id) {
    DataElement* entity = container.createChild();
    entity->name = className;
    entity->setParam("typeHash", typeHashOf(className));
    entity->setParam("typeName", typeNameOf(className));
    entity->setParam("id", std::to_string(id));
    entity->setParam("position", pair(x, y));
    return entity;
}

// The centre of the first cell when `count` cells are centred on the origin. Three cells give -100
// (then 0, 100); four give -50 - 100 = -150 (then -50, 50, 150).
int centredOffset(int count) {
    return count % 2 == 1 ? -kCell * (count / 2) : -(kCell / 2) - kCell * (count / 2 - 1);
}

} // namespace

DataElement levelElementFromMap(std::string_view map) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(map)};
    // Empty lines are dropped, so a raw string may begin with a line break. A row of bare floor
    // therefore has to be written with '.' or ' ', or the rows above it would move down.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    // The longest line sets the width; shorter lines leave floor at their right end.
    int columns = 0;
    for (const std::string& line : lines)
        columns = std::max(columns, static_cast<int>(line.size()));
    const int rows = static_cast<int>(lines.size());
    const int offsetX = centredOffset(columns), offsetY = centredOffset(rows);

    DataElement scene;
    scene.name = "Scene";
    scene.setParam("typeHash", typeHashOf(GridScene::kClassName));
    scene.setParam("typeName", typeNameOf(GridScene::kClassName));
    scene.setParam("maxLayer", std::to_string(10 * rows + 50));
    DataElement* grid = scene.createChild();
    grid->name = "grid";
    grid->setParam("typeHash", typeHashOf(Grid::kClassName));
    grid->setParam("width", std::to_string(kCell));
    grid->setParam("height", std::to_string(kCell));
    grid->setParam("row", std::to_string(rows));
    grid->setParam("column", std::to_string(columns));
    grid->setParam("worldPosOffset", pair(static_cast<float>(offsetX), static_cast<float>(offsetY)));
    DataElement* container = scene.createChild();
    container->name = "entityContainer";

    // Portals first take ids of their own so that partners can name each other.
    std::map<char, std::vector<std::pair<int, int>>> portals;
    // Cells are kept as column and row, with rows counted from the bottom, the same key the second
    // pass looks up.
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < static_cast<int>(lines[static_cast<std::size_t>(i)].size()); ++c)
            if (char ch = lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]; ch >= '1' && ch <= '9')
                portals[ch].emplace_back(c, rows - 1 - i);
    // The counter runs on into the second pass, so no id occurs twice. In the map "1P1" the
    // portals get 1 and 2 and the player 3.
    int nextId = 1;
    std::map<std::pair<int, int>, int> portalIds;
    for (auto& [digit, cells] : portals)
        for (auto& cellAt : cells)
            portalIds[cellAt] = nextId++;

    for (int i = 0; i < rows; ++i) {
        const int row = rows - 1 - i;
        const std::string& line = lines[static_cast<std::size_t>(i)];
        for (int c = 0; c < static_cast<int>(line.size()); ++c) {
            const float x = static_cast<float>(offsetX + kCell * c), y = static_cast<float>(offsetY + kCell * row);
            switch (line[static_cast<std::size_t>(c)]) {
            case '#':
                addEntity(*container, Wall::kClassName, x, y, nextId++);
                break;
            case 'w':
                addEntity(*container, Wall::kClassName, x, y, nextId++)->setParam("isCollidable", "false");
                break;
            case 'O':
                addEntity(*container, Hole::kClassName, x, y, nextId++);
                break;
            case 'G':
                addEntity(*container, Goal::kClassName, x, y, nextId++)->setParam("levelToLoad", "next");
                break;
            case 'D':
                addEntity(*container, Door::kClassName, x, y, nextId++);
                break;
            case 'B':
                addEntity(*container, Box::kClassName, x, y, nextId++);
                break;
            case 'X':
                // The hole is added before the box, so it has the lower id and comes first in the
                // container.
                addEntity(*container, Hole::kClassName, x, y, nextId++)->setParam("isCollidable", "false");
                addEntity(*container, Box::kClassName, x, y, nextId++);
                break;
            case 'b':
                addEntity(*container, Box::kClassName, x, y, nextId++)->setParam("isCollidable", "false");
                break;
            case 'P':
                addEntity(*container, Player::kClassName, x, y, nextId++);
                break;
            default:
                if (char ch = line[static_cast<std::size_t>(c)]; ch >= '1' && ch <= '9') {
                    DataElement* portal = addEntity(*container, Portal::kClassName, x, y, portalIds[{c, row}]);
                    portal->setParam("layer", "3");
                    // A single digit finds no other cell and gets no partner. Should a digit occur
                    // three times, the last other cell wins: the first two portals name the third,
                    // and the third names the second.
                    for (const auto& other : portals[ch])
                        if (other != std::make_pair(c, row))
                            portal->setParam("entToInteractID", std::to_string(portalIds[other]));
                }
                break;
            }
        }
    }
    return scene;
}

// An object of another class is deleted here, since the caller gets null and could not free it.
// Deleting null does nothing, so a failed read needs no case of its own.
GridScene* readLevel(const DataElement& sceneElement) {
    Serializable* made = createSceneFromNode(sceneElement);
    auto* scene = dynamic_cast<GridScene*>(made);
    if (!scene)
        delete made;
    return scene;
}

GridScene* readLevelText(std::string_view text) {
    DataElement root;
    std::string error;
    // Text that does not parse and text without any element both fail the running test. Of several
    // elements only the first is read as the scene.
    if (!textToArc(text, root, error) || root.children.empty()) {
        ADD_FAILURE() << "level text does not read: " << error;
        return nullptr;
    }
    return readLevel(*root.children.front());
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string and no error.
std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failed ASSERT leaves only this function, so the calling test goes on unless it checks for the
// failure itself.
void loadShippedGlobals(const std::string& fileName, const std::map<std::string, std::string>& overrides) {
    DataElement root;
    std::string error;
    ASSERT_TRUE(textToArc(readTextFile(std::string(FERNWICK_SOURCE_DIR) + "/assets/data/globals/" + fileName), root,
                          error))
        << error;
    // Overrides are appended after the file's own elements, so an overridden name occurs twice,
    // with the override last.
    for (const auto& [name, value] : overrides) {
        DataElement* element = root.createChild();
        element->name = name;
        element->setParam("value", value);
    }
    TempDir dir;
    ASSERT_TRUE(root.saveFile(dir.file(fileName + ".arc"), false));
    // The packed file's path is absolute: no game folder goes in front of it.
    const std::string gameDir = gEngine ? gEngine->mGameDir : std::string();
    if (gEngine)
        gEngine->mGameDir.clear();
    const bool loaded = loadGlobalData(dir.file(fileName + ".arc"));
    // Restored before the result is asserted, so that a failed load does not leave the engine
    // without its game folder.
    if (gEngine)
        gEngine->mGameDir = gameDir;
    ASSERT_TRUE(loaded);
}

// The level goes first, while the preloaded data and the engine still exist. The base class then
// finds no current scene and does not exit it a second time.
void LevelFixture::TearDown() {
    closeLevel();
    PreLoader::releaseAll();
    SceneFixture::TearDown();
}

void LevelFixture::closeLevel() {
    // The scene is exited while it is still whole, and the engine's pointers are cleared before
    // the delete so that none of them dangles.
    if (engine.mCurrentScene)
        engine.mCurrentScene->exit();
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    delete level;
    level = nullptr;
}

GridScene& LevelFixture::start(GridScene* scene) {
    EXPECT_NE(scene, nullptr);
    level = scene;
    level->load();
    enter(*level);
    settle();
    return *level;
}

GridScene& LevelFixture::startMap(std::string_view map) {
    return start(readLevel(levelElementFromMap(map)));
}

void LevelFixture::frames(int count, double seconds) {
    // A time of zero or less selects the fixture's frame time.
    for (int i = 0; i < count; ++i)
        frame(seconds > 0.0 ? seconds : frameTime);
}

void LevelFixture::step(char letter) {
    int key = 0;
    switch (letter) {
    case 'R': key = vk::Right; break;
    case 'L': key = vk::Left; break;
    case 'U': key = vk::Up; break;
    case 'D': key = vk::Down; break;
    // Press and release come without a frame between them, and two frames follow. Unlike a move,
    // an undo does not wait for the player to settle.
    case 'Z':
        pressKey('Z');
        releaseKey('Z');
        frames(2);
        return;
    default: return;
    }
    pressKey(key);
    tick();  // the held key is announced after this frame's update: the player tries the move
    releaseKey(key);
    settle();
}

void LevelFixture::settle() {
    // The turn's step, the glide (a portal passage restarts the move timer at its jump) and the
    // move delay before the next move may come.
    tick();
    // At most 600 frames, ten seconds at the default frame time, so a player that never comes to
    // rest cannot hang the test. Without a level or a player it ends after the first frame.
    for (int i = 0; i < 600 && level && level->mPlayer; ++i) {
        const Player& walker = *level->mPlayer;
        if (walker.mMoveTimer >= walker.mMoveDelay && Vector2::isEqual(walker.position, walker.mTargetPosition) &&
            !walker.mGlideToCell && !walker.mTeleporting && !walker.mPortalSpin)
            return;
        tick();
    }
}

void LevelFixture::play(std::string_view letters) {
    for (char letter : letters)
        step(letter);
}

Player& LevelFixture::player() {
    Player* found = level ? level->mPlayer : nullptr;
    EXPECT_NE(found, nullptr);
    return *found;
}

std::vector<Entity*> LevelFixture::cell(int column, int row) {
    // Takes cell indices, not world positions; row 0 is the map's bottom line.
    return level->getEntitiesAt(Vector2(static_cast<float>(column), static_cast<float>(row)));
}

} // namespace testkit

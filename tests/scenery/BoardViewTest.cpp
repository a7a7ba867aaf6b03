// The level's view: every level shows its whole board inside the 1280 x 720 virtual screen and
// clear of the HUD's icons, a restart keeps that view, a zoom of 0 from the data is refused,
// and the clouds drift behind the board.
#include "SceneryKit.h"

#include "data/ArcText.h"
#include "gameplay/scenery/Cloud.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelHud.h"
#include "gameplay/scenery/SunMoon.h"
#include "graphics/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";

struct ScreenRect {
    float left, bottom, right, top;
};

// The board's cells on the virtual screen as the camera shows them now.
ScreenRect boardOnScreen(const GridScene& level) {
    const Grid& grid = level.grid;
    const float z = level.cameraZoom;
    const Vector2 first = grid.originPos + grid.worldPosOffset - level.cameraPos;
    const auto w = static_cast<float>(grid.width), h = static_cast<float>(grid.height);
    return {(first.x - 0.5f * w) * z, (first.y - 0.5f * h) * z,
            (first.x + (static_cast<float>(grid.column) - 0.5f) * w) * z,
            (first.y + (static_cast<float>(grid.row) - 0.5f) * h) * z};
}

void expectClearOfTheHud(const GridScene& level, const std::string& what) {
    const ScreenRect board = boardOnScreen(level);
    EXPECT_GE(board.left, -640.0f) << what;
    EXPECT_LE(board.right, 640.0f) << what;
    EXPECT_GE(board.bottom, -360.0f) << what;
    EXPECT_LE(board.top, 360.0f) << what;
    const Vector4 hud = LevelHud::iconArea();
    const bool overlaps = board.left < hud.z && board.right > hud.x && board.bottom < hud.w && board.top > hud.y;
    EXPECT_FALSE(overlaps) << what << ": board " << board.left << ".." << board.right << " x " << board.bottom << ".."
                           << board.top << " zoom " << level.cameraZoom;
}

class BoardView : public scenerytest::SceneryLevel {};

TEST_F(BoardView, EveryLevelShowsItsWholeBoardBesideTheHud) {
    int levels = 0;
    for (const auto& file : std::filesystem::directory_iterator(kLevels)) {
        const std::string name = file.path().filename().string();
        if (!name.ends_with(".arc.txt"))
            continue;
        ++levels;
        GridScene* scene = testkit::readLevelText(testkit::readTextFile(file.path().string()));
        ASSERT_NE(scene, nullptr) << name;
        start(scene);
        expectClearOfTheHud(*level, name);
        level->restartLevel();
        frames(2);
        expectClearOfTheHud(*level, name + " after a restart");
        // The undo prompt finds room above or below the board: it covers none of it.
        level->mDeadlocked = true;
        frames(1);
        const Sprite& prompt = *level->mHud.mUndoText;
        const Vector4 board = level->boardOnScreen();
        const float half = prompt.scale.y + 10.0f;
        EXPECT_TRUE(prompt.position.y - half >= board.w || prompt.position.y + half <= board.y)
            << name << ": prompt at " << prompt.position.y << ", board " << board.y << ".." << board.w;
        level->mDeadlocked = false;
        closeLevel();
    }
    EXPECT_GT(levels, 0);
}

TEST_F(BoardView, TallWideAndSmallBoardsAllFit) {
    const struct {
        const char* what;
        int columns, rows;
        float zoom;  // the level's own camera zoom
    } cases[] = {
        {"seven rows, as the tallest shipped levels", 8, 7, 1.0f},
        {"twelve rows", 6, 12, 1.0f},
        {"twenty columns", 20, 3, 1.0f},
        {"a small board keeps its zoom", 5, 3, 1.0f},
        {"a zoomed-in level", 10, 5, 1.5f},
    };
    for (const auto& c : cases) {
        std::string map;
        for (int r = 0; r < c.rows; ++r)
            map += (r == 0 ? "P" : ".") + std::string(static_cast<std::size_t>(c.columns - 1), '.') + "\n";
        DataElement element = testkit::levelElementFromMap(map);
        element.setParam("cameraZoom", std::to_string(c.zoom));
        start(testkit::readLevel(element));
        expectClearOfTheHud(*level, c.what);
        if (std::string(c.what) == "a small board keeps its zoom") {
            EXPECT_FLOAT_EQ(level->cameraZoom, 1.0f);
        }
        closeLevel();
    }
}

TEST_F(BoardView, ZoomZeroFromTheDataIsRefusedAndPickingStaysFinite) {
    for (const char* zoom : {"0", "-2", "nan"}) {
        DataElement element = testkit::levelElementFromMap("P.G");
        element.setParam("cameraZoom", zoom);
        testing::internal::CaptureStdout();
        start(testkit::readLevel(element));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("camera zoom"), std::string::npos) << zoom << ": " << said;
        EXPECT_FLOAT_EQ(level->cameraZoom, 1.0f) << zoom;
        pointAt(Vector2(100.0f, 50.0f));
        level->getEntityUnderMouse();  // divided by the zoom
        testing::internal::CaptureStdout();
        level->restartLevel();
        testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(level->cameraZoom, 1.0f) << zoom;
        closeLevel();
    }
}

// Clouds with layer 0 in their data drifted in front of the board and hid its goal, portal
// and hole: they sit at the very back, drawn right after the sky and before everything else.
TEST_F(BoardView, CloudsDrawRightAfterTheSky) {
    start(testkit::readLevelText(testkit::readTextFile(kLevels + "003.arc.txt")));
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Entity*> order;
        for (auto bucket = level->mLayerIndex.rbegin(); bucket != level->mLayerIndex.rend(); ++bucket)
            if (bucket->first <= level->maxLayer)
                order.insert(order.end(), bucket->second.begin(), bucket->second.end());
        ASSERT_FALSE(order.empty());
        EXPECT_NE(dynamic_cast<SunMoon*>(order.front()), nullptr) << "the sky is drawn first";
        std::size_t clouds = 0;
        for (std::size_t i = 1; i < order.size(); ++i)
            if (dynamic_cast<Cloud*>(order[i])) {
                EXPECT_EQ(i, ++clouds) << "a cloud drawn after the board's pieces";
            }
        EXPECT_GT(clouds, 0u) << "003 has clouds";
        level->restartLevel();
        frames(2);
    }
}

} // namespace

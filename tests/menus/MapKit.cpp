/*
 * Runs the level-select map over three tiny levels written to a temporary folder, chained by their
 * goals: 001 leads to 002, 002 to 003, and 003 to "end". SetUp points the engine at that folder
 * and at scenes the fixture holds itself. After loadMap, a test drives the map with hold, tap and
 * click, which run the frames that follow their input.
 */
#include "MapKit.h"

#include "core/Input.h"
#include "data/DataElement.h"
#include "gameplay/level/GridScene.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace maptest {

void MapFixture::SetUp() {
    SceneFixture::SetUp();
    engine.mGameDir = gameDir.path() + "/";
    engine.mMainMenu = &mainMenu;
    engine.mOverworld = &map;
    writeLevel("001", "P.G", "002");
    writeLevel("002", "P..G", "003");
    writeLevel("003", "P.G", "end");
    engine.mUserData.load();
}

void MapFixture::TearDown() {
    if (engine.mCurrentScene)
        engine.mCurrentScene->exit();
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
    // The menu and the map are members of the fixture, so these pointers are cleared, not deleted.
    engine.mMainMenu = nullptr;
    engine.mOverworld = nullptr;
    SceneFixture::TearDown();
}

void MapFixture::writeLevel(const std::string& name, std::string_view layout, const std::string& next) {
    auto* scene = new DataElement(testkit::levelElementFromMap(layout));
    // Recurses through the whole tree and changes only elements that already have the parameter;
    // std::function lets the lambda call itself.
    std::function<void(DataElement&)> lead = [&](DataElement& element) {
        if (element.findParam("levelToLoad"))
            element.setParam("levelToLoad", next);
        for (DataElement* child : element.children)
            lead(*child);
    };
    lead(*scene);
    DataElement root;
    root.addChild(scene);
    gameDir.write("assets/data/levels/.keep", "");
    ASSERT_TRUE(root.saveFile(gameDir.file("assets/data/levels/" + name + ".arc"), false));
}

void MapFixture::removeLevel(const std::string& name) {
    std::filesystem::remove(gameDir.file("assets/data/levels/" + name + ".arc"));
}

void MapFixture::loadMap() {
    // Googletest allows one stdout capture at a time, so the caller must not have its own open.
    testing::internal::CaptureStdout();
    map.load();
    loadOutput = testing::internal::GetCapturedStdout();
}

// Runs frames + 1 frames, the last after the release.
void MapFixture::hold(int code, int frames) {
    testkit::pressKey(code);
    for (int i = 0; i < frames; ++i)
        frame();
    testkit::releaseKey(code);
    frame();
}

void MapFixture::tap(int code) {
    testkit::pressKey(code);
    testkit::releaseKey(code);
    frame();
}

void MapFixture::click(Vector2 screen) {
    pointAt(screen);
    frame();
    pressButton();
    releaseButton();
    frame();
}

Scene* MapFixture::runToLevel() {
    for (int i = 0; i < 120; ++i) {
        if (dynamic_cast<GridScene*>(engine.mCurrentScene))
            return engine.mCurrentScene;
        frame();
    }
    return nullptr;
}

} // namespace maptest

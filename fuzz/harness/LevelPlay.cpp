/*
 * Plays one level file in an engine made for a single call: playLevel writes the bytes to the
 * scratch folder, runs frames until a GridScene is current, sends the keys one by one and clears
 * up through leave. Keys go in through the global gInput, so each press is paired with a release.
 * A key can change the scene, so playKey and levelEnding look up the current one afresh.
 */
#include "LevelPlay.h"

#include "FuzzKit.h"

#include "core/Input.h"
#include "data/DataElement.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/ResourceCache.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <map>

namespace fuzzkit {

namespace {

// Bounds the length of a run: the costliest key, E, takes 151 frames, so 64 of them take 9664.
constexpr std::size_t kMaxKeys = 64;

// A level without a player counts as ready, so settle does not wait out its limit there.
bool mayMoveAgain(const GridScene& level) {
    const Player* walker = level.mPlayer;
    return !walker || (walker->mMoveTimer >= walker->mMoveDelay &&
                       Vector2::isEqual(walker->position, walker->mTargetPosition) && !walker->mGlideToCell &&
                       !walker->mTeleporting && !walker->mPortalSpin);
}

// Frames until the player may move again, at most a second's worth.
void settle(HeadlessEngine& run, const GridScene& level) {
    // A key reaches the player a frame late, so a check before this frame could find the player
    // still at rest and end the wait at once.
    run.frame();
    for (int i = 0; i < 60 && !mayMoveAgain(level); ++i)
        run.frame();
}

void tap(HeadlessEngine& run, int key) {
    gInput.onKeyDown(key);
    run.frame();
    gInput.onKeyUp(key);
    run.frame();
}

void playKey(HeadlessEngine& run, char letter) {
    static const char kPicks[] = {'R', 'L', 'U', 'D', 'Z', 'X', ' ', '.', 'E'};
    switch (letter) {
    case 'R': case 'L': case 'U': case 'D': case 'Z': case 'X': case ' ': case '.': case 'E': break;
    // For example 'a' is 97, and 97 % 9 = 7 picks '.'. The cast gives bytes above 127 the same
    // pick whether char is signed or not.
    default: letter = kPicks[static_cast<unsigned char>(letter) % sizeof kPicks]; break;
    }
    auto* level = dynamic_cast<GridScene*>(run.engine().mCurrentScene);
    switch (letter) {
    case 'R': case 'L': case 'U': case 'D': {
        const int key = letter == 'R' ? vk::Right : letter == 'L' ? vk::Left : letter == 'U' ? vk::Up : vk::Down;
        gInput.onKeyDown(key);
        run.frame();  // the held key reaches the player after this frame's update
        // Released before settling, or the held key could start another step once this one ends.
        gInput.onKeyUp(key);
        if (level)
            settle(run, *level);
        break;
    }
    case 'Z': tap(run, 'Z'); break;
    case 'X': tap(run, 'R'); break;
    case ' ': tap(run, vk::Space); break;
    case 'E':  // Enter held for 2.5 s: a cutscene fast-forwards after the first second
        gInput.onKeyDown(vk::Enter);
        for (int i = 0; i < 150; ++i)
            run.frame();
        gInput.onKeyUp(vk::Enter);
        run.frame();
        break;
    default:
        for (int i = 0; i < 20; ++i)
            run.frame();
        break;
    }
}

// The player reached a goal (headless, the level-complete window waits for an animation that
// never plays, so the player's flag tells).
bool levelEnding(HeadlessEngine& run) {
    auto* level = dynamic_cast<GridScene*>(run.engine().mCurrentScene);
    return level && level->mPlayer && level->mPlayer->mLevelEnding;
}

// The scene exits while it is still current, then the engine's pointers are cleared before the
// loaders and their level scenes go. The caches come last, once those holders have let go of their
// resources.
void leave(HeadlessEngine& run) {
    Engine& engine = run.engine();
    if (engine.mCurrentScene)
        engine.mCurrentScene->exit();
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
    for (auto& held : engine.mLevelMusic)
        held.reset();
    // Every level names its own files; the caches would otherwise grow for the whole run.
    clearDataResourceCaches();
    clearResourceCaches();
}

} // namespace

LevelRun playLevel(std::string_view levelBytes, std::string_view keys) {
    LevelRun result;
    if (keys.size() > kMaxKeys)
        keys = keys.substr(0, kMaxKeys);
    static const bool cutscene = [] {
        writeScratch("assets/cutscenes/002_Boxes.txt", readWholeFile(sourceDir() + "/assets/cutscenes/002_Boxes.txt"));
        return true;
    }();
    (void)cutscene;
    writeScratch("assets/data/levels/fuzz.arc", levelBytes);

    HeadlessEngine run;
    OutputCapture output;
    run.engine().loadLevel("fuzz");
    GridScene* level = nullptr;
    for (int i = 0; i < 90 && !level; ++i) {
        run.frame();
        level = dynamic_cast<GridScene*>(run.engine().mCurrentScene);
        if (run.engine().mPreLoader && run.engine().mPreLoader->mFailed)
            break;
    }
    // Reached when the loader failed or when 90 frames brought no level; in both cases something
    // must have been printed.
    if (!level) {
        if (output.text().empty())
            fail("a level the loading scene refused printed nothing");
        leave(run);
        return result;
    }
    result.entered = true;
    settle(run, *level);
    for (char letter : keys) {
        playKey(run, letter);
        // A finished level offers the next one; the keys play on in whatever scene is current.
        result.completed = result.completed || levelEnding(run);
        if (auto* current = dynamic_cast<GridScene*>(run.engine().mCurrentScene))
            result.cutscene = result.cutscene || !current->mHudEnabled;
    }
    // One more second lets a goal reached by the last key show in the player's flag before leave
    // drops the scene.
    for (int i = 0; i < 60; ++i)
        run.frame();
    result.completed = result.completed || levelEnding(run);
    leave(run);
    return result;
}

std::string everyObjectLevel(const std::string& cutsceneFile) {
    std::string text = readWholeFile(sourceDir() + "/fuzz/seeds/level/every_object.arc.txt");
    const std::string shipped = "assets/cutscenes/002_Boxes.txt";
    // Only the first mention is replaced; a text without one is packed unchanged.
    if (const std::size_t at = text.find(shipped); at != std::string::npos)
        text.replace(at, shipped.size(), cutsceneFile);
    return packedFile(text);
}

} // namespace fuzzkit

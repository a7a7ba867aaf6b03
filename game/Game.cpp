#include "game/Game.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "editor/Editor.h"
#include "graphics/PictureSet.h"
#include "graphics/ResourceCache.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "menus/PauseScene.h"
#include "menus/PreLoader.h"
#include "menus/SplashScreen.h"
#include "menus/TouchCalibrationScene.h"
#include "platform/audio/Fmod.h"
#include "platform/Keys.h"

namespace {

Game sGame;
// Registered before main, as classes register themselves from their own files: every engine,
// the game's and the tests', runs this composition.
const bool sRegistered = (registerGameHooks(&sGame), true);

} // namespace

void Game::prefetchBeforeWindow(Engine&) {
    // The splash's first picture decodes while the window and its GL driver load, so that its
    // first frame with the picture only uploads it. Its name is read from the tunables without a
    // word here; the file is read as ever after the window, where a broken one is reported.
    if (const std::string logo = peekGlobal("assets/data/GlobalData.arc", "SplashScreen_Logo1");
        logo != "0" && isSafeDataPath(logo))
        prefetchTextures({logo});
}

void Game::prefetchStartUp(Engine&) {
    // The front end's sounds decode on workers while the rest starts up (the menu's music alone
    // took a sixth of the start-up's instructions on the game's thread); their loads then wait
    // only for what is left.
    for (const char* key : {"SplashScreen_Music", "SplashScreen_LogoSFX", "MainMenu_Press", "MainMenu_Select",
                            "PauseMenu_Press", "PauseMenu_Select", "Scroll_Close", "Scroll_Open", "Button_Pressed",
                            "Fan_Open"})
        if (const std::string file = getGlobalFile(key); file != "0" && !file.empty())
            prefetchSoundFile(file);
    // The loading screen's picture, decoded while the menus show: the frame that asks for the
    // first level only uploads it.
    prefetchTextures({PreLoader::kLoadingPicture});
}

namespace {

// A screen that lets its pictures go while hidden, made and then `prepare`d (loaded, or entered)
// with those it asks for collected.
template <class Made>
Made* makeScreen(void (Made::*prepare)()) {
    PictureSet pictures(true);
    Made* screen = nullptr;
    {
        CollectPictures collect(&pictures);
        screen = new Made();
        (screen->*prepare)();
    }
    screen->mPictures = std::move(pictures);
    return screen;
}

} // namespace

void Game::createFrontEndScenes(Engine& engine) {
    // Never made current: entered once, here.
    engine.mPauseScene = makeScreen<PauseScene>(&PauseScene::enter);
    auto* splash = new SplashScreen();
    engine.mSplashScreen = splash;
    auto* menu = makeScreen<MainMenu>(&MainMenu::load);
    engine.mMainMenu = menu;
    splash->mFollowingScene = menu;
    splash->load();
    engine.mOverworld = makeScreen<Overworld>(&Overworld::load);
    engine.mTouchCalibrationScene = makeScreen<TouchCalibrationScene>(&TouchCalibrationScene::load);
    engine.mNextScene = engine.mSplashScreen;
}

void Game::deleteFrontEndScenes(Engine& engine) {
    if (engine.mPauseScene)
        engine.mPauseScene->exit();
    delete engine.mPauseScene;
    engine.mPauseScene = nullptr;
    delete engine.mSplashScreen;
    engine.mSplashScreen = nullptr;
    delete engine.mOverworld;
    engine.mOverworld = nullptr;
    // These two could live to the end of the process, but they hold textures and fonts, so
    // they go here with the others, before the caches and the GL context.
    delete engine.mMainMenu;
    engine.mMainMenu = nullptr;
    delete engine.mTouchCalibrationScene;
    engine.mTouchCalibrationScene = nullptr;
}

Scene* Game::pauseScene(const Engine& engine) const {
    return engine.mPauseScene;
}

void Game::pauseBack(Engine& engine) {
    if (engine.mPauseScene)
        engine.mPauseScene->back();
}

void Game::openEditor(Engine& engine, bool importScene) {
    engine.mSceneBeforeEditor = engine.mCurrentScene;
    if (!engine.mEditor)
        engine.mEditor = new Editor();
    if (auto* menu = dynamic_cast<MainMenu*>(engine.mMainMenu))
        if (std::shared_ptr<Sound> music = menu->getMusic(); music && music->mChannel)
            music->mChannel->stop();
    engine.mNextScene = engine.mEditor;
    if (importScene)
        engine.mEditor->openScene(engine.mSceneBeforeEditor);
}

void Game::onKey(Engine& engine, int code) {
    if (onRecorderKey(engine, code))
        return;
    Scene* editor = engine.mEditor;
    if (code == vk::F1 + 10) {  // F11
        // A level already left for the menus has no entities left: Ctrl+F11 would clear the
        // editor's own level for an empty import, and the switch would go to the editor instead.
        if (engine.currentSceneLeft())
            return;
        if (engine.mEditorAllowed && engine.mCurrentScene != editor) {
            // A paused level is left as a running one: the pause closes first, else the editor
            // sat under the pause menu, neither updated nor answering Escape.
            engine.endPauseForLevelLoad();
            openEditor(engine, gInput.isHeld(vk::Control));
        }
        else if (engine.mSceneBeforeEditor)
            engine.mNextScene = engine.mSceneBeforeEditor;
        return;
    }
    if (gInput.isHeld(vk::Shift) && engine.mCurrentScene != editor) {
        static const struct {
            int key;
            const char* level;
        } kLevelKeys[] = {
            {'1', "001"}, {'2', "002"}, {'3', "003"}, {'4', "014"}, {'5', "013"}, {'6', "014"},
            {'7', "018"}, {'8', "008"}, {'9', "009"}, {'0', "010"}, {'P', "011"},
        };
        for (const auto& entry : kLevelKeys)
            if (entry.key == code) {
                engine.loadLevel(entry.level);
                return;
            }
    }
}

Scene* Game::makeLevelLoader(Engine& engine, const std::string& name) {
    // The loader records the level once its file has built.
    auto* loader = new PreLoader(&engine, name);
    // The previous loader may still be the current scene; it goes once it is not.
    PreLoader::retire(engine.mPreLoader);
    engine.mPreLoader = loader;
    loader->load();
    return loader;
}

void Game::onDropFiles(Engine& engine, const std::string& droppedPath) {
    if (!engine.mEditor || engine.mCurrentScene != engine.mEditor)
        return;
    // From the last "assets" folder on, so the path names a game asset (the first one could be a
    // folder of that name above the game's own).
    std::string path = droppedPath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const std::size_t inside = path.rfind("/assets/");
    if (inside != std::string::npos)
        engine.mEditor->onFileDropped(path.substr(inside + 1));
    else if (path.rfind("assets/", 0) == 0)
        engine.mEditor->onFileDropped(path);
}

void Game::frontEndShown(Engine& engine) {
    PreLoader::deleteLevelScenes();
    for (std::shared_ptr<Sound>& music : engine.mLevelMusic)
        if (music && !music->isPlaying())
            music.reset();
    unloadUnheldDataSounds();
    forgetUnusedSoundDecodes();
}

void Game::deleteScenes(Engine& engine) {
    // The editor holds sprites and textures of its own: it goes before the caches.
    delete engine.mEditor;
    engine.mEditor = nullptr;
    deleteFrontEndScenes(engine);
    // Loading scenes and the level scenes they built hold GL objects: they go before the caches.
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
}

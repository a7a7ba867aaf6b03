#include "menus/PreLoader.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelDamage.h"
#include "gameplay/level/LevelHud.h"
#include "core/Files.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

std::vector<PreLoader*>& retiredLoaders() {
    static std::vector<PreLoader*> loaders;
    return loaders;
}

bool endsWith(const std::string& file, std::string_view tail) {
    return file.size() > tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
}

bool namesSoundFile(const std::string& file) {
    return endsWith(file, ".wav") || endsWith(file, ".ogg");
}

// The sounds and the textures the level file names (its entities' sounds, sprites, backdrops
// and clouds). A loop, not a recursion: the file may nest as deep as the reader lets it. A
// name that would leave the game folder is left to the build, which refuses it.
void prefetchLevelFiles(const DataElement& document, std::vector<std::string>& pictures) {
    std::vector<const DataElement*> pending{&document};
    while (!pending.empty()) {
        const DataElement& element = *pending.back();
        pending.pop_back();
        if (const std::string* file = element.findParam("file");
            file && namesSoundFile(*file) && isSafeDataPath(*file))
            prefetchSoundFile(*file);
        const std::string* picture = element.findParam("filename");
        if (picture && (endsWith(*picture, ".png") || endsWith(*picture, ".dds")) && isSafeDataPath(*picture))
            pictures.push_back(*picture);
        for (auto child = element.children.rbegin(); child != element.children.rend(); ++child)
            pending.push_back(*child);
    }
}

// The sounds a level's own code loads as it builds and starts: the goals' closing sound, the
// HUD's and the buttons' clicks.
void prefetchLevelCodeSounds() {
    for (const char* key : {"End_Point", "MainMenu_Press", "PauseMenu_Press"})
        if (const std::string file = getGlobalFile(key); namesSoundFile(file))
            prefetchSoundFile(file);
    prefetchSoundFile("assets/sound/MenuSounds/PauseMenu_Select.wav");
    prefetchSoundFile("assets/sound/MenuSounds/PauseMenu_Press.wav");
}

// The pictures a level's own code loads as it builds and starts, whatever its file holds: the
// HUD and its hint window, the level-complete and confirmation windows with their buttons, the
// box trails' arrow and ring, the sky. (The hint pages are read when they show.)
std::vector<std::string> levelCodePictures() {
    std::vector<std::string> names = LevelHud::iconImages(false);
    if (gInput.mGamepadConnected)
        for (const std::string& name : LevelHud::iconImages(true))
            names.push_back(name);
    std::vector<std::string> keys;
    for (const char* key : {"GridOverlay", "PauseMenu_Scroll", "PauseMenu_BackIcon", "LvlComplete",
                            "PauseMenu_Confirmation", "LvlComplete_Congrats", "LvlComplete_Dragon", "LvlComplete_Player",
                            "LvlComplete_PlayIcon", "LvlComplete_RestartIcon", "LvlComplete_BTMIcon",
                            "LvlComplete_QuitIcon", "PauseMenu_QuitIcon", "PauseMenu_YesIcon"})
        keys.emplace_back(key);
    for (const std::string& key : keys)
        names.push_back(getGlobalFile(key));
    names.emplace_back("assets/sprites/blackTranslucent.dds");
    const struct {
        const char* key;
        const char* extension;
    } sprites[] = {{"Trail_ArrowSprite_Name", ".dds"}, {"Trail_BoxRingSprite_Name", ".png"},
                   {"SunMoon_BGSprite_Name", ".dds"},  {"SunMoon_BGPatternSprite_Name", ".png"},
                   {"SunMoon_SunSprite_Name", ".dds"}, {"SunMoon_MoonSprite_Name", ".dds"}};
    for (const auto& sprite : sprites)
        names.push_back(getGlobalFile(sprite.key, "assets/sprites/", sprite.extension));
    return names;
}

void stopChannel(const std::shared_ptr<Sound>& sound) {
    if (sound && sound->mChannel)
        sound->mChannel->stop();
}

} // namespace

std::map<std::string, Scene*>& PreLoader::levelSceneCache() {
    static std::map<std::string, Scene*> cache;
    return cache;
}

PreLoader::PreLoader(Engine* engine, const std::string& levelName) : mLevelName(levelName), mEngine(engine) {
    if (engine) {
        Scene* from = engine->mCurrentScene ? engine->mCurrentScene : engine->mNextScene;
        // A loader is never gone back to: it would load its own level again.
        if (auto* loader = dynamic_cast<PreLoader*>(from))
            from = loader->mLevelScene ? loader->mLevelScene : loader->mReturnScene;
        mReturnScene = from;
    }

    std::shared_ptr<Texture> loading = getTexture(kLoadingPicture, true);
    loading->mKeptLoaded = true;  // every level start shows it in its first frame
    // The menus' own program: one of its own from the same files drew the same pixels after
    // linking twice (tinted and untinted) in the frame that asks for the level, and had llvmpipe
    // build its fill anew for the loading screen's first frame.
    mLoadingSprite = new Sprite(loading, SquareMesh, basicShader);
    mLoadingSprite->scale = Vector2(640.0f / 0.975f, 360.0f / 0.975f);
    mLoadingEntity = new Entity();
    mLoadingEntity->setLayer(2);
    mLoadingEntity->setGraphic(mLoadingSprite);

    auto* name = new FontTexture(64, 2, getGlobalFile("Font_Menu"));
    name->loadFont();
    name->setText(levelName);
    name->renderText();
    mLevelNameSprite = new Sprite(std::shared_ptr<Texture>(name), SquareMesh, basicShader);
    // At the name's own aspect, clear of the window's edges.
    constexpr float kMargin = 32.0f;
    mLevelNameSprite->scale = aspectAtHeight(name, 30.0f);
    mLevelNameSprite->position =
        Vector2(kMargin + mLevelNameSprite->scale.x - 640.0f, 360.0f - kMargin - mLevelNameSprite->scale.y);
    mLevelNameSprite->mScreenSpace = true;

    // The end title's picture is decoded only for the end: every level's first loading screen
    // decoded it in the frame that asked for the level.
    std::shared_ptr<Texture> endTitle = getTexture("assets/textures/end_title.png", false);
    if (isEndTitle())
        endTitle->load();
    mEndTitleSprite = new Sprite(endTitle, SquareMesh, basicShader);
    mEndTitleSprite->scale = Vector2(640.0f, 360.0f);
    mEndTitleSprite->color.w = 0.0f;
}

PreLoader::~PreLoader() {
    delete mLevelNameSprite;
    delete mLoadingEntity;
    delete mEndTitleSprite;
}

void PreLoader::enter() {
    mEndTitleSprite->color.w = -1.0f;
    if (!isEndTitle()) {
        // The level is built a second from now; its sounds and pictures decode meanwhile, so
        // the build frame does not stall on them. A file that does not read is reported then.
        readLevelFile();
        if (mReadProblem.empty()) {
            std::vector<std::string> pictures = levelCodePictures();
            prefetchLevelFiles(mDocument, pictures);
            prefetchLevelCodeSounds();
            prefetchTextures(pictures);
        }
        return;
    }
    const std::string levelMusic = getGlobal("Game_Music", "0");
    stopChannel(findSound(levelMusic));
    stopChannel(findDataSound(levelMusic));
    const std::string menuMusic = getGlobalFile("SplashScreen_Music");
    if (menuMusic != "0" && !menuMusic.empty())
        if (std::shared_ptr<Sound> music = getSound(menuMusic, true))
            music->play(getGlobalFloat("SplashScreen_MusicVol", 0.0f), false);
}

void PreLoader::update() {
    deleteIdleRetired();
    Scene::update();
    if (mEngine)
        mEngine->setCursorAlpha(mEngine->mDebug ? 1.0f : 0.0f);
    mEndTitleSprite->update();
    if (mLoadingEntity)
        mLoadingEntity->update();
    mFrameCount += 1;

    const float scale = mEngine ? static_cast<float>(mEngine->mTimeScale) : 1.0f;
    const float frame = mEngine ? static_cast<float>(mEngine->mDeltaTime) : 0.0f;
    const float step = scale * (frame * scale);
    float& alpha = mEndTitleSprite->color.w;
    if (alpha < 1.0f - step)
        alpha += step;
    else if (alpha > 1.0f + step)
        alpha -= step;
    else
        alpha = 1.0f;

    if (!mEngine)
        return;
    if (!isEndTitle()) {
        if (mRecordPending) {
            mRecordPending = false;
            mEngine->mUserData.recordLevel(mLevelName);
        }
        // The pictures decoded ahead go up a few a frame, so the build frame only takes them.
        if (!mLevelScene && !mFailed)
            uploadPrefetchedPictures(2);
        if (mFrameCount > 60 && !mLevelScene && !mFailed) {
            if (!buildLevelScene()) {
                mFailed = true;
                if (fallsBackToFirstLevel())
                    mEngine->loadLevel("001");
                else if (mReturnScene)
                    mEngine->mNextScene = mReturnScene;
            }
        } else if (mFrameCount > 70 && mLevelScene) {
            mEngine->startLevelEffects();
            mEngine->mNextScene = mLevelScene;
        }
        return;
    }
    if (mFrameCount <= 120)
        return;
    for (int key : {vk::Enter, vk::Space, vk::Escape, vk::LeftButton}) {
        if (gInput.mKeyStates[key] != KeyReleased)
            continue;
        mEngine->startLevelEffects();
        // The main menu comes with the menus; until then the title goes back where it came from.
        mEngine->mNextScene = mEngine->mMainMenu ? mEngine->mMainMenu : mReturnScene;
        return;
    }
}

void PreLoader::readLevelFile() {
    if (mFileRead)
        return;
    mFileRead = true;
    if (!mDocument.loadFile(Engine::levelPath(mLevelName), true, mReadProblem) && mReadProblem.empty())
        mReadProblem = "it does not read";
}

bool PreLoader::buildLevelScene() {
    const std::string path = Engine::levelPath(mLevelName);
    // Nothing is deleted before the new scene stands: the player may have to go back to the
    // level that is cached now.
    readLevelFile();
    const DataElement& document = mDocument;
    Scene* built = nullptr;
    std::string problem;
    // The level's pictures go when it is left (the next start decodes them ahead again).
    PictureSet pictures(true);
    CollectPictures collect(&pictures);
    if (!mReadProblem.empty()) {
        problem = dataProblemReason(mReadProblem);
    } else if (document.children.empty()) {
        problem = "no scene element";
    } else if (Serializable* made = createSceneFromNode(*document.children.front()); !made) {
        problem = "its scene names no registered scene type";
    } else if (!(built = dynamic_cast<Scene*>(made))) {
        delete made;
        problem = "its scene element is not a scene";
    } else if (auto* sized = dynamic_cast<GridScene*>(built); sized && !sized->grid.hasPlayableSize()) {
        problem = "its grid of " + std::to_string(sized->grid.column) + " x " + std::to_string(sized->grid.row) +
                  " cells is too large";
        delete built;
        built = nullptr;
    } else if (auto* level = dynamic_cast<GridScene*>(built); level && !level->holdsPlayer()) {
        delete built;
        built = nullptr;
        problem = "no player";
    }
    mDocument.clearChildren();  // the scene stands on its own
    if (!built) {
        std::printf("Level not loaded: %s (%s)%s\n", path.c_str(), problem.c_str(),
                    fallsBackToFirstLevel() ? "; starting with level 001" : "");
        return false;
    }

    std::map<std::string, Scene*>& cache = levelSceneCache();
    for (auto& [name, scene] : cache)
        if (scene != built)
            delete scene;
    cache.clear();
    built->mName = mLevelName;
    built->load();
    built->mPictures = std::move(pictures);
    // Damage the level still plays with is named once, when its file is built.
    if (auto* level = dynamic_cast<GridScene*>(built))
        if (const std::string damage = describeLevelDamage(*level); !damage.empty())
            std::printf("Level %s plays as it stands, damaged: %s\n", path.c_str(), damage.c_str());
    cache[mLevelName] = built;
    mLevelScene = built;
    // Only a level that stands counts as reached; the save is written in the next frame, so
    // that the build frame does not also wait for the disk.
    mRecordPending = true;
    return true;
}

bool PreLoader::fallsBackToFirstLevel() const {
    // With no scene of its own to go back to, the player lands on the first level.
    return mEngine && !mReturnScene && mLevelName != "001" && fileExists(Engine::levelPath("001"));
}

void PreLoader::render() {
    // From the second frame after the build (the first writes the save), a piece of the level's
    // first-frame sky a frame: the first frame only copies it.
    if (!mSkyDrawnAhead && mLevelScene && mFrameCount > 62)
        if (auto* level = dynamic_cast<GridScene*>(mLevelScene))
            mSkyDrawnAhead = level->drawSkyAhead();
    Scene::render();
    if (isEndTitle()) {
        mEndTitleSprite->draw();
        return;
    }
    if (mLoadingEntity)
        mLoadingEntity->draw();
    mLevelNameSprite->draw();
}

void PreLoader::retire(PreLoader* loader) {
    if (loader)
        retiredLoaders().push_back(loader);
    deleteIdleRetired();
}

void PreLoader::deleteIdleRetired() {
    std::vector<PreLoader*>& loaders = retiredLoaders();
    std::erase_if(loaders, [](PreLoader* loader) {
        const bool inUse = gEngine && (gEngine->mCurrentScene == loader || gEngine->mNextScene == loader);
        if (!inUse)
            delete loader;
        return !inUse;
    });
}

void PreLoader::releaseAll() {
    for (PreLoader* loader : retiredLoaders())
        delete loader;
    retiredLoaders().clear();
    for (auto& [name, scene] : levelSceneCache())
        delete scene;
    levelSceneCache().clear();
}

/*
 * Ties a small scene to a grid and lets key events drive one entity in it. The scene mirrors added
 * and removed entities into the grid and, once loading ends, owns those its data made. The player
 * listens for keys between start and stop; onKey moves it and leaves a time flag on the graphic,
 * which update turns into the music's direction. Two sprites take turns as the shown graphic, so
 * the old one is detached before each swap. Writing the scene out ends in a request for the
 * engine's next scene.
 */
#include "debug/TestScene.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/PropertyPrinter.h"
#include "data/TypeRegistry.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"

#include <cmath>
#include <iostream>

namespace {

const TypeRegistration<TestScene> gTestSceneType(TypeFamily::Scene);
const TypeRegistration<TestPlayer> gTestPlayerType(TypeFamily::Entity);
const TypeRegistration<TestPolygon> gTestPolygonType(TypeFamily::Entity);

// The time scale enters twice: a delta of 0.02 s at a scale of 0.5 gives 0.5 * (0.02 * 0.5) =
// 0.005, so at half speed the player moves at a quarter. Without an engine held keys move nothing.
float scaledFrameTime() {
    if (!gEngine)
        return 0.0f;
    const auto scale = static_cast<float>(gEngine->mTimeScale);
    return scale * static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale);
}

} // namespace

TestScene::TestScene() = default;

TestScene::~TestScene() {
    if (isCurrent())
        exit();
    // The list is emptied before the entities are deleted, so the base destructor finds no freed
    // pointers in it.
    Scene::clear();
    for (Entity* entity : mOwnedEntities)
        delete entity;
    delete mLoadedScene;
    // While the engine shows the requested scene or has it queued, deleting it here would leave
    // the engine a dangling pointer.
    if (!gEngine || (gEngine->mCurrentScene != mNextTestScene && gEngine->mNextScene != mNextTestScene))
        delete mNextTestScene;
}

const PropertyTable& TestScene::properties() {
    static const PropertyTable table = mergeProperties(Scene::properties(), {
        embeddedRow<&TestScene::grid>("grid"),
    });
    return table;
}

const PropertyTable& TestScene::getProperties() const {
    return properties();
}

Scene* TestScene::clone() const {
    return new TestScene();
}

const char* TestScene::className() const {
    return kClassName;
}

void TestScene::postLoad() {
    // Run this once per scene: the copy below appends, and the destructor deletes each entry of
    // mOwnedEntities. Entities added later through addEntity are not in that list.
    initialize();
    // The entities its data made are the scene's own (nothing else frees them).
    mOwnedEntities.insert(mOwnedEntities.end(), mEntities.begin(), mEntities.end());
    Scene::postLoad();
}

void TestScene::initialize() {
    DataElement file;
    if (!file.loadFile("assets/data/GridScene.arc", true) || file.children.empty())
        return;
    // A missing or empty file, or data that is no Scene, keeps the last good read, because the old
    // scene is deleted only once its replacement exists.
    Serializable* made = createSceneFromNode(*file.children.front());
    if (auto* scene = dynamic_cast<Scene*>(made)) {
        delete mLoadedScene;
        mLoadedScene = scene;
    } else {
        delete made;
    }
}

void TestScene::load() {
    initialize();
}

std::vector<Entity*> TestScene::getEntitiesAt(Vector2 cell) {
    return grid.getEntitiesAt(cell);
}

void TestScene::addEntity(Entity* entity) {
    Scene::addEntity(entity);
    if (entity)
        grid.addEntityAtPosition(entity);
}

void TestScene::removeEntity(Entity* entity) {
    Scene::removeEntity(entity);
    if (!entity)
        return;
    // Going through a signed integer makes a negative cell huge: a gridPos.x of -1 becomes
    // 4294967295 and fails the bounds test below, so an entity outside the grid touches no cell.
    const auto column = static_cast<std::uint32_t>(static_cast<std::int32_t>(entity->gridPos.x));
    const auto row = static_cast<std::uint32_t>(static_cast<std::int32_t>(entity->gridPos.y));
    if (column < grid.column && row < grid.row)
        grid.removeFromCell(entity, column, row);
}

TestPlayer::TestPlayer() : mMusic("assets/sound/TestBGM1.wav") {}

TestPlayer::~TestPlayer() {
    // A player deleted without stop() must not stay subscribed, or the next key would call into
    // freed memory.
    gInput.unsubscribe(EventKey, this);
    // The entity owns only the graphic it shows: both sprites are this player's.
    takeGraphic();
    delete mNormalSprite;
    delete mExplosionSprite;
}

TestPlayer* TestPlayer::clone() const {
    return new TestPlayer();
}

void TestPlayer::initialize() {
    // Loading comes first, because the channel's own frequency is the base that update() works
    // from.
    mMusic.load();
    mBaseFrequency = 0.0f;
    if (mMusic.mChannel)
        mMusic.mChannel->getFrequency(&mBaseFrequency);
    // A player read from data without a sheet (it crashed here) walks without animations.
    if (auto* sheet = dynamic_cast<AnimatedSprite*>(graphic)) {
        // Walking left has no animation of its own: onKey plays MovingRight with the sprite
        // mirrored.
        sheet->addAnimationFrames("Idle", {4, 5, 6});
        sheet->addAnimationFrames("MovingRight", {8, 9, 10});
        sheet->addAnimationFrames("MovingUpward", {3, 7, 11});
        sheet->addAnimationFrames("MovingDown", {0, 1, 2});
        sheet->playAnimation("Idle", true, true, mFramerate, 0);
        mNormalSprite = sheet;
    }
    // Made once and kept across repeated calls. The 6 by 4 grid gives 24 cells, listed below as
    // frames 0 to 23.
    if (!mExplosionSprite) {
        mExplosionSprite = new AnimatedSprite(getTexture("assets/sprites/explosion.dds", true), SquareMesh,
                                              basicShader, true);
        mExplosionSprite->loadWithGrid(6, 4);
        std::vector<std::uint32_t> frames;
        for (std::uint32_t frame = 0; frame < 24; ++frame)
            frames.push_back(frame);
        mExplosionSprite->addAnimationFrames("Default", frames);
        mExplosionSprite->scale = Vector2(50.0f, 50.0f);
    }
}

void TestPlayer::start() {
    gInput.unsubscribe(EventKey, this);
    gInput.subscribe(EventKey, this, &TestPlayer::onKey);
}

void TestPlayer::stop() {
    gInput.unsubscribe(EventKey, this);
}

void TestPlayer::unregisterFromScene() {
    gInput.unsubscribe(EventKey, this);
}

void TestPlayer::update() {
    if (!graphic || !mMusic.mChannel)
        return;
    // FMOD plays a channel backward at a negative frequency: a base of 44100 becomes -44100 with
    // flag 1. The absolute value lets the flag alone decide the sign; other flag values leave the
    // frequency as it was.
    if (graphic->mTimeFlag == 0)
        mMusic.mChannel->setFrequency(std::fabs(mBaseFrequency));
    else if (graphic->mTimeFlag == 1)
        mMusic.mChannel->setFrequency(-std::fabs(mBaseFrequency));
}

void TestPlayer::play(const char* animation, std::int32_t framerate) {
    if (auto* sheet = dynamic_cast<AnimatedSprite*>(graphic))
        sheet->playAnimation(animation, true, true, framerate, 0);
}

void TestPlayer::walkPressed(std::int32_t direction, bool mirrored, const char* animation) {
    // The explosion sheet has just a Default animation, so it must not be asked for a walk. Held
    // keys still move the player in that mode.
    if (!mNormalMode)
        return;
    auto* sprite = dynamic_cast<Sprite*>(graphic);
    if (mDirection != direction) {
        mDirection = direction;
        if (sprite) {
            sprite->reflectX = mirrored;
            sprite->reflectY = false;
        }
    }
    play(animation, mFramerate);
}

// Held events repeat every frame and drive the continuous changes, scaled by frame time; presses
// start animations and one-off commands; releases of the walking keys go back to idle.
void TestPlayer::onKey(Event event) {
    const int code = event.key.code;
    const float s = scaledFrameTime();
    auto* sprite = dynamic_cast<Sprite*>(graphic);
    if (event.key.status == KeyHeld) {
        if (code == 'D') {
            mDirection = 2;
            position.x += 100.0f * s;
            if (graphic)
                graphic->mTimeFlag = 0;
        } else if (code == 'A') {
            position.x -= 100.0f * s;
            if (graphic)
                graphic->mTimeFlag = 1;
        } else if (code == 'W') {
            position.y += 100.0f * s;
            if (graphic)
                graphic->mTimeFlag = 0;
        } else if (code == 'S') {
            mDirection = 3;
            position.y -= 100.0f * s;
            if (graphic)
                graphic->mTimeFlag = 1;
        } else if (graphic && code >= '3' && code <= '8') {
            const float step = 100.0f * s;
            switch (code) {
            case '3': graphic->scale.x += step; break;
            case '4': graphic->scale.x -= step; break;
            case '5': graphic->scale.y += step; break;
            case '6': graphic->scale.y -= step; break;
            case '7': graphic->scale.y -= step; graphic->scale.x -= step; break;
            default: graphic->scale.y += step; graphic->scale.x += step; break;
            }
        } else if (sprite && (code == '9' || code == 'P')) {
            sprite->angle += code == '9' ? s : -s;
            sprite->refreshRotation();
        } else if (scene && (code == 'U' || code == 'O')) {
            scene->cameraZoom += code == 'U' ? s : -s;
        } else if (scene && (code == 'I' || code == 'K')) {
            scene->cameraPos.y += code == 'I' ? 100.0f * s : -100.0f * s;
        } else if (scene && (code == 'J' || code == 'L')) {
            scene->cameraPos.x += code == 'L' ? 100.0f * s : -100.0f * s;
        } else if (scene && code == '0') {
            const std::vector<Entity*> here = scene->getEntitiesAt(position);
            std::cout << here.size() << "\n";
            for (Entity* entity : here)
                std::cout << static_cast<const void*>(entity) << "\n";
        } else if (scene && code == vk::F1) {
            // Queued instead of removed on the spot, because this handler is still running on the
            // player.
            scene->mEntitiesToRemove.push_back(this);
        }
        return;
    }
    if (event.key.status == KeyPressed) {
        if (code == 'D')
            walkPressed(2, false, "MovingRight");
        else if (code == 'A')
            walkPressed(1, true, "MovingRight");
        else if (code == 'W')
            walkPressed(4, false, "MovingUpward");
        else if (code == 'S')
            walkPressed(3, false, "MovingDown");
        else if (code == 'C' && mNormalSprite) {
            std::cout << "TestPlayer animation changed to normal\n";
            mNormalMode = true;
            // Detached before the replacement, so that setGraphic finds no old sprite to dispose
            // of.
            takeGraphic();
            setGraphic(mNormalSprite);
            play("Idle", mFramerate);
        } else if (code == 'V' && mExplosionSprite) {
            std::cout << "TestPlayer animation changed to explosion\n";
            mNormalMode = false;
            // Only shown here: both sprites stay the player's.
            takeGraphic();
            setGraphic(mExplosionSprite);
            play("Default", mFramerate + 9);
        } else if (code == vk::F1 + 3) {
            // F4. The function keys follow on from F1, so F1 + 5 is F6, F1 + 7 is F8 and F1 + 8 is
            // F9.
            printProperties(getProperties(), *this);
        } else if (code == vk::F1 + 5 && scene) {
            writeAndSwitch();
        } else if (code == vk::F1 + 7 && gEngine) {
            std::cout << gEngine->mFps << "\n";
        } else if (code == vk::F1 + 8) {
            printVector2(std::cout, gInput.getMouseWorldPosition()) << "\n";
        }
        return;
    }
    if (event.key.status == KeyReleased) {
        std::int32_t direction = 0;
        switch (code) {
        case 'D': direction = 2; break;
        case 'A': direction = 1; break;
        case 'S': direction = 3; break;
        case 'W': direction = 4; break;
        default: return;
        }
        if (mMusic.isPlaying() && mMusic.mChannel)
            mMusic.mChannel->setPaused(true);
        // Idle returns only if the key let go gave the current direction: hold A, press W, let go
        // of A, and 1 differs from 4, so the upward walk goes on.
        if (mNormalMode && mDirection == direction) {
            play("Idle", mFramerate);
            mDirection = 0;
            if (sprite) {
                sprite->reflectX = false;
                sprite->reflectY = false;
            }
        }
    }
}

void TestPlayer::writeAndSwitch() {
    DataElement element;
    serializeObject(element, scene->getProperties(), *scene, "Scene");
    element.debugPrint();
    std::cout << "===================\n";
    element.saveFile("TestScene.arc", true);
    // Built from the element in memory, not from the file, so a failed save does not stop the
    // switch. If no scene comes out, the current one stays.
    auto* made = dynamic_cast<Scene*>(createSceneFromNode(element));
    if (!made || !gEngine)
        return;
    // The scene that made the request keeps it and frees the one before (each press leaked one).
    if (auto* test = dynamic_cast<TestScene*>(scene)) {
        Scene* previous = test->mNextTestScene;
        test->mNextTestScene = made;
        if (previous && previous != gEngine->mCurrentScene)
            delete previous;
    }
    // Just a request: this runs inside an entity of the present scene, which must outlive the
    // call.
    gEngine->mNextScene = made;
}

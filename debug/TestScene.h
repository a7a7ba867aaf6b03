// Three small classes that exercise the engine, made only from data through the type
// registries: TestScene, a scene whose entities sit in a Grid without any puzzle rules;
// TestPlayer, an entity driven by a debug key script (moves, scales and turns its sprite, swaps
// to an explosion sheet, moves the camera, prints diagnostics, writes its scene to
// "TestScene.arc" and switches to the scene read back from it); TestPolygon, an entity class
// with no behaviour of its own (a copy of one is a plain Entity).
#pragma once
#include "audio/Sound.h"
#include "scene/Entity.h"
#include "scene/Grid.h"
#include "scene/Scene.h"

class AnimatedSprite;

class TestScene : public Scene {
public:
    static constexpr const char* kClassName = "TestScene";

    TestScene();
    // Deletes the entities its data made, the scene read from "assets/data/GridScene.arc" and a
    // scene the player's F6 made that is no longer shown.
    ~TestScene() override;

    // The Scene rows, then "grid".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Scene* clone() const override;
    const char* className() const override;
    // initialize, then Scene's post-load.
    void postLoad() override;

    // Reads "assets/data/GridScene.arc" into mLoadedScene (the latest read is kept).
    void initialize() override;
    void load() override;
    std::vector<Entity*> getEntitiesAt(Vector2 cell) override;
    void addEntity(Entity* entity) override;
    void removeEntity(Entity* entity) override;
    Grid* getGrid() override { return &grid; }

    Grid grid;
    Scene* mLoadedScene = nullptr;  // owned; never entered or drawn
    Scene* mNextTestScene = nullptr;  // owned: the scene the player's F6 built and requested

private:
    std::vector<Entity*> mOwnedEntities;
};

class TestPlayer : public Entity {
public:
    static constexpr const char* kClassName = "TestPlayer";

    TestPlayer();
    ~TestPlayer() override;

    TestPlayer* clone() const override;
    const char* className() const override { return kClassName; }

    // Loads the music, the walk animations on the graphic (an AnimatedSprite; without one the
    // player only moves) and the explosion sheet.
    void initialize() override;
    void start() override;
    void stop() override;
    void unregisterFromScene() override;
    // The music runs forward or backward with the graphic's time flag.
    void update() override;
    // The key script.
    void onKey(Event event);

    Sound mMusic;
    float mBaseFrequency = 0.0f;
    std::int32_t mDirection = 0;  // 0 none, 1 left, 2 right, 3 down, 4 up
    std::int32_t mFramerate = 3;
    AnimatedSprite* mNormalSprite = nullptr;     // owned
    AnimatedSprite* mExplosionSprite = nullptr;  // owned
    bool mNormalMode = true;

private:
    void play(const char* animation, std::int32_t framerate);
    void walkPressed(std::int32_t direction, bool mirrored, const char* animation);
    // F6: the scene written to "TestScene.arc" and a scene built from what was written requested.
    void writeAndSwitch();
};

class TestPolygon : public Entity {
public:
    static constexpr const char* kClassName = "TestPolygon";
    const char* className() const override { return kClassName; }
};

// The editor under test: the built game's GlobalData and assets, an Editor made and entered
// through the engine's frames, and plain entities with a sprite of a chosen half size.
#pragma once
#include "core/Input.h"
#include "data/GlobalData.h"
#include "editor/Editor.h"
#include "editor/UITextBox.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "kit/EventLog.h"
#include "kit/SceneKit.h"
#include "platform/Keys.h"
#include "scene/Entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace editortest {

// The game's own tunables, read once for the whole test program.
inline void loadGameGlobals(Engine& engine) {
    engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    static const bool loaded = loadGlobalData("assets/data/GlobalData.arc");
    ASSERT_TRUE(loaded);
}

class EditorFixture : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        loadGameGlobals(engine);
        editor = std::make_unique<Editor>();
        engine.mEditor = editor.get();
        enter(*editor);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine.mEditor = nullptr;
        editor.reset();
    }

    // A plain entity at a world point with a sprite of that half size, added to the level.
    Entity* place(float x, float y, float half = 20.0f) {
        auto* entity = new Entity();
        entity->position = Vector2(x, y);
        entity->setGraphic(new Sprite(nullptr, SquareMesh, basicShader));
        entity->graphic->scale = Vector2(half, half);
        editor->addEntity(entity);
        return entity;
    }
    // The pointer at a world point of the editor's camera.
    void pointAtWorld(Vector2 world) { pointAt((world - editor->cameraPos) * editor->cameraZoom); }
    // A key with modifiers already down for a frame, as a person presses them.
    void chord(int modifier, int key, bool release = true) {
        testkit::pressKey(modifier);
        frame();
        testkit::pressKey(key);
        if (release)
            testkit::releaseKey(key);
        frame();
        testkit::releaseKey(modifier);
        frame();
    }
    void tap(int key) {
        testkit::pressKey(key);
        testkit::releaseKey(key);
        frame();
    }
    void click(Vector2 world) {
        pointAtWorld(world);
        pressButton(1);
        frame();
        releaseButton(1);
        frame();
    }
    void wheel(int delta) {
        platform::Message message;
        message.type = platform::MessageType::MouseWheel;
        message.wheelDelta = delta;
        gInput.handleMouseMessage(message);
    }
    // A point outside every window the editor shows at start.
    static Vector2 freeSpot() { return Vector2(0.0f, 0.0f); }

    std::unique_ptr<Editor> editor;
};

} // namespace editortest

// The editor under test: the built game's GlobalData and assets, an Editor made and entered
// through the engine's frames, and plain entities with a sprite of a chosen half size. The game
// folder is a temporary one that links the built game's assets but has folders of its own for
// levels and archetypes, so nothing a test saves reaches the built game.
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

#include <filesystem>
#include <memory>
#include <string>

namespace editortest {

// The game's own tunables, read once for the whole test program.
inline void loadGameGlobals(Engine& engine) {
    engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    static const bool loaded = loadGlobalData("assets/data/GlobalData.arc");
    ASSERT_TRUE(loaded);
}

// A game folder in `root`/game: every asset of the built game linked, except the level and
// archetype folders, which are copies.
inline void makeGameFolder(const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(FERNWICK_GAME_DIR) / "assets";
    const fs::path assets = fs::path(root) / "game" / "assets";
    fs::create_directories(assets / "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "data")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "data")) {
        const fs::path name = entry.path().filename();
        if (name == "levels" || name == "archetypes")
            fs::copy(entry.path(), assets / "data" / name, fs::copy_options::recursive);
        else
            fs::create_symlink(entry.path(), assets / "data" / name);
    }
}

class EditorFixture : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        loadGameGlobals(engine);
        makeGameFolder(folder.path());
        engine.mGameDir = folder.path() + "/game/";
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
    // An instance of the named library archetype at a world point, as the palette places it.
    Entity* placeArchetype(const std::string& name, Vector2 at) {
        DataElement* archetype = editor->findArchetype(name);
        EXPECT_NE(archetype, nullptr) << name;
        if (!archetype)
            return nullptr;
        editor->cameraPos = at;
        Entity* made = editor->spawnFromArchetype(*archetype, false, false);
        editor->cameraPos = Vector2();
        return made;
    }
    // A radio's selection as the editor's handlers receive it.
    static Event radioSelected(UIRadioButton* radio) {
        Event event(EventUIRadioButton);
        event.uiRadioButton.sender = radio;
        event.uiRadioButton.code = 1;
        event.uiRadioButton.selected = 1;
        return event;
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

    // A file of the game folder, as the editor wrote it (its text form).
    std::string gameFile(const std::string& relative) const { return folder.read("game/" + relative); }
    bool gameFileExists(const std::string& relative) const {
        return std::filesystem::exists(folder.file("game/" + relative));
    }
    // A button's release as the editor's handlers receive it.
    static Event released(UIButton* button, int code = 1) {
        Event event(EventUIButton);
        event.uiButton.sender = button;
        event.uiButton.code = static_cast<std::uint8_t>(code);
        event.uiButton.pressed = 0;
        return event;
    }
    // The first widget of the window with that name, of that class.
    template <class Widget>
    static Widget* child(UIWindow& window, const std::string& name) {
        for (UIObject* object : window.mChildren)
            if (auto* widget = dynamic_cast<Widget*>(object); widget && widget->mName == name)
                return widget;
        return nullptr;
    }
    std::string status() const { return editor->mStatusText ? editor->mStatusText->getText() : std::string(); }

    testkit::TempDir folder;  // declared before the editor: it outlives it
    std::unique_ptr<Editor> editor;
};

} // namespace editortest

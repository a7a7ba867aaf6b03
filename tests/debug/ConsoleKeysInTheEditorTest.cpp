// While the debug console is open its Ctrl chords are its own: in the editor, Ctrl+X pages the
// console instead of also cutting the selection, and Ctrl+Z instead of also undoing.
#include "DebugKit.h"

#include "data/GlobalData.h"
#include "editor/Editor.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ConsoleInTheEditor : public debugtest::ConsoleScene {
protected:
    void SetUp() override {
        debugtest::ConsoleScene::SetUp();
        engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
        static const bool loaded = loadGlobalData("assets/data/GlobalData.arc");
        ASSERT_TRUE(loaded);
        engine.mDebug = false;  // no log file in the game folder
        editor = std::make_unique<Editor>();
        engine.mEditor = editor.get();
        enter(*editor);
    }
    void TearDown() override {
        debugtest::ConsoleScene::TearDown();
        engine.mEditor = nullptr;
        editor.reset();
    }
    Entity* place(float x) {
        auto* entity = new Entity();
        entity->position = Vector2(x, 0.0f);
        entity->setGraphic(new Sprite(nullptr, SquareMesh, basicShader));
        entity->graphic->scale = Vector2(20.0f, 20.0f);
        editor->addEntity(entity);
        return entity;
    }
    std::unique_ptr<Editor> editor;
};

TEST_F(ConsoleInTheEditor, CtrlXAndCtrlZPageTheConsoleWithoutCuttingOrUndoing) {
    Entity* a = place(0.0f);
    editor->mSelectedEntity = a;
    chord('Q');
    ASSERT_TRUE(console().mOpen);
    chord('X');
    EXPECT_EQ(editor->mEntities.size(), 1u);
    EXPECT_TRUE(editor->mUndoList.empty());
    chord('Q');  // closed: the editor has its keys back
    chord('X');
    EXPECT_TRUE(editor->mEntities.empty());
    chord('Q');
    chord('Z');
    EXPECT_TRUE(editor->mEntities.empty());
    chord('Q');
    chord('Z');
    EXPECT_EQ(editor->mEntities.size(), 1u);
}

} // namespace

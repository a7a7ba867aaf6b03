// F11 opens the level editor over the scene that was current, and the editor draws its grid
// overlay on the cell borders of its own grid; F11 again goes back.
#include "GraphicsFixture.h"

#include "core/Input.h"
#include "data/GlobalData.h"
#include "editor/Editor.h"
#include "scene/Scene.h"

namespace {

class EditorOverlayTest : public gfxtest::GraphicsTest {
protected:
    void TearDown() override {
        if (engine.mCurrentScene)
            engine.mCurrentScene->exit();
        engine.mCurrentScene = engine.mNextScene = nullptr;
        delete engine.mEditor;
        engine.mEditor = nullptr;
        GraphicsTest::TearDown();
    }
    void releaseF11() { engine.onInput(Event::makeKey(122, KeyReleased)); }
    int brightness(int x, int y) const {
        const gfxtest::Pixel p = pixelAt(x, y);
        return p.r + p.g + p.b;
    }

    Scene level;
};

TEST_F(EditorOverlayTest, F11ShowsTheEditorWithItsGridOnTheCellBordersAndF11GoesBack) {
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    engine.mEditorAllowed = true;
    engine.mNextScene = &level;
    advance(1.0 / 60.0);
    ASSERT_EQ(engine.mCurrentScene, &level);

    releaseF11();
    ASSERT_NE(engine.mEditor, nullptr);
    advance(1.0 / 60.0);
    ASSERT_EQ(engine.mCurrentScene, engine.mEditor);

    clear();
    engine.mEditor->render();
    // Cells of 100 centred on multiples of 100: borders at x = 50 + 100 n, that is window
    // column 640 + 50 at zoom 1, in the middle of the screen where no window lies.
    const int line = brightness(690, 400), cell = brightness(740, 400);
    EXPECT_GT(line, cell + 60) << "line " << line << ", cell " << cell;
    EXPECT_LT(cell, 90) << "a cell's inside is only faintly tinted";
    EXPECT_GT(brightness(740, 310), cell + 60) << "a horizontal border (y = 50, window row 310)";

    releaseF11();
    advance(1.0 / 60.0);
    EXPECT_EQ(engine.mCurrentScene, &level);
}

} // namespace

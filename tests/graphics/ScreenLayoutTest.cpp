// What the player reads on screen, by pixels: a text drawn into any box keeps its aspect, and
// the undo prompt shows readable over the level when the detector fires.
#include "GraphicsFixture.h"

#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "graphics/FontTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "kit/LevelKit.h"
#include "scene/GameUIText.h"

#include <GL/glew.h>

#include <algorithm>
#include <memory>

namespace {

using gfxtest::Pixel;

// The smallest rectangle around the pixels brighter than `threshold`, as (left, top, right,
// bottom) in window pixels; right < left when there are none.
struct Box {
    int left = 1280, top = 720, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class ScreenLayout : public gfxtest::GraphicsTest {
protected:
    Box brightBox(int threshold, int fromY = 0, int toY = 720) {
        std::vector<Pixel> pixels(1280 * 720);
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Box box;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < 1280; ++x) {
                const Pixel& p = pixels[static_cast<std::size_t>((719 - y) * 1280 + x)];
                if (std::min({p.r, p.g, p.b}) > threshold) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        return box;
    }
};

TEST_F(ScreenLayout, TextKeepsItsAspectInWideAndTallBoxes) {
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    // The same words in a wide flat box and in a narrow high one: stretched to the box, as
    // they were, the two would differ by far more than a pixel's rounding.
    double aspects[2] = {};
    const Vector2 boxes[2] = {Vector2(600.0f, 40.0f), Vector2(150.0f, 300.0f)};
    for (int i = 0; i < 2; ++i) {
        clear();
        GameUIText text(boxes[i].x, boxes[i].y, 0.0f, 0.0f);
        text.setColor(255, 255, 255, 255);
        text.start();
        text.setText("Moves taken: 12/9");
        text.mSprite->mScreenSpace = true;
        text.draw();
        const Box ink = brightBox(128);
        ASSERT_GT(ink.width(), 20) << i;
        EXPECT_LE(ink.width(), static_cast<int>(2.0f * boxes[i].x) + 2) << i;
        EXPECT_LE(ink.height(), static_cast<int>(2.0f * boxes[i].y) + 2) << i;
        aspects[i] = static_cast<double>(ink.width()) / ink.height();
    }
    EXPECT_NEAR(aspects[0], aspects[1], 0.08 * aspects[0]);
}

TEST(FitToAspect, TheLargestBoxOfThePicturesShape) {
    Texture wide;
    wide.width = 200;
    wide.height = 50;
    const struct {
        Vector2 box, fitted;
    } cases[] = {
        {Vector2(100.0f, 100.0f), Vector2(100.0f, 25.0f)},  // limited by the width
        {Vector2(400.0f, 20.0f), Vector2(80.0f, 20.0f)},    // limited by the height
        {Vector2(40.0f, 10.0f), Vector2(40.0f, 10.0f)},     // the same shape
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitToAspect(&wide, c.box), c.fitted);
    Texture empty;
    EXPECT_EQ(fitToAspect(&empty, Vector2(3.0f, 4.0f)), Vector2(3.0f, 4.0f));
    EXPECT_EQ(aspectAtHeight(&wide, 30.0f), Vector2(120.0f, 30.0f));
}

// The prompt rendered with alpha 1 of 255 and never showed: it is white on a dark plate at
// the top of the window once the level is stuck.
TEST_F(ScreenLayout, UndoPromptShowsWhiteOnADarkPlate) {
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    GridScene* level = testkit::readLevel(testkit::levelElementFromMap("P.B.G"));
    ASSERT_NE(level, nullptr);
    level->mName = "006";
    level->load();
    engine.mCurrentScene = level;
    engine.mDeltaTime = 1.0;  // the prompt fades in at once
    engine.mTimeScale = 1.0;
    level->mDeadlocked = true;
    // A pale sky behind it.
    glClearColor(0.7f, 0.7f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    level->render();
    const Box text = brightBox(235, 0, 200);
    EXPECT_GT(text.width(), 150) << "no white prompt text at the top";
    EXPECT_LT(text.top, 130);
    // Just outside the letters, inside the plate: dark, whatever the sky behind it.
    const Pixel plate = pixelAt(text.left - 6, (text.top + text.bottom) / 2);
    EXPECT_LT(std::max({plate.r, plate.g, plate.b}), 120) << int(plate.r);

    level->mDeadlocked = false;
    glClear(GL_COLOR_BUFFER_BIT);
    level->render();
    EXPECT_LT(brightBox(235, 0, 200).width(), 1) << "the prompt shows only while stuck";
    engine.mCurrentScene = nullptr;
    delete level;
}

} // namespace

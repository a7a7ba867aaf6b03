// The front end's screens drawn through a kept screen (each frame's draws recorded, only what
// changed drawn again, each draw only where it may write) against the same moment drawn in
// full, frame after frame while each screen runs at rest: the splash screen fading, the main
// menu and its settings page, the map's tabs and an open page with its particles, the touch
// calibration, and the pause menu over a level. Drawn into a texture both ways, the bytes must
// be equal. Also: a change under an opaque picture that stays is not drawn again.
#include "GraphicsFixture.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/DrawRecord.h"
#include "graphics/KeptScreen.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "menus/PauseScene.h"
#include "platform/NativeWindow.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest {
namespace {

enum class Screen { Splash, MainMenu, Settings, MapTabs, MapPage, Calibration, Pause };

// A 1280 x 720 texture of 8-bit RGBA to draw into, as a frame drawn for post-processing.
struct TextureTarget {
    void make() {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gLastBoundTexture = nullptr;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    void release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        framebuffer = texture = 0;
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

struct ScreenCase {
    const char* name;
    Screen screen;
    bool mostlyKept;  // most frames copy the kept pixels or draw them again in part
    int settle = 90;  // frames before the compared ones
    int compared = 45;
    // Every compared frame copies the kept pixels or draws them again in part: none drawn whole
    // or straight (two layers stepping in one frame change most of the main menu).
    bool alwaysKept = false;
    // Its particles move in every frame: their boxes go into the frame over the copy, the kept
    // pixels drawn again only now and then.
    bool drawsOver = false;
};

class KeptScreenTest : public LevelWindowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        if (!opened)
            return;
        openLevel("001");
        if (HasFatalFailure())
            return;
        engine.mUserData.load();
        engine.createFrontEndScenes();
        into.make();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void TearDown() override {
        if (opened) {
            kept.release();
            into.release();
            engine.mPaused = false;
            engine.mNextScene = nullptr;
            engine.runFrame();
            engine.deleteFrontEndScenes();
        }
        LevelWindowTest::TearDown();
    }
    void show(Screen screen) {
        auto* menu = static_cast<MainMenu*>(engine.mMainMenu);
        auto* map = static_cast<Overworld*>(engine.mOverworld);
        switch (screen) {
        case Screen::Splash: engine.mNextScene = engine.mSplashScreen; break;
        case Screen::MainMenu:
        case Screen::Settings: engine.mNextScene = menu; break;
        case Screen::MapTabs:
        case Screen::MapPage: engine.mNextScene = map; break;
        case Screen::Calibration: engine.mNextScene = engine.mTouchCalibrationScene; break;
        case Screen::Pause: engine.mNextScene = level.get(); break;
        }
        frames(1);
        if (screen == Screen::Settings)
            menu->openPage(PageSettings);
        if (screen == Screen::MapPage) {
            std::int8_t page = 1;
            map->openPage(page);
        }
        if (screen == Screen::Pause) {
            engine.mPauseAllowed = true;
            engine.requestPause();
        }
    }
    // The frame as the engine draws it: the scene, and the pause menu over it.
    void render() {
        glLoadIdentity();
        engine.mCurrentScene->render();
        if (engine.mPaused && engine.mPauseScene)
            engine.mPauseScene->render();
    }
    // With `stale`, the target holds another picture than the cleared frame, as the window
    // holds an older frame when the engine leaves the clear to the kept screen.
    std::vector<unsigned char> drawn(const std::function<void()>& draw, bool stale = false) {
        glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
        glViewport(0, 0, 1280, 720);
        if (stale)
            glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
        else
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        std::vector<unsigned char> pixels(1280 * 720 * 4);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window.setViewport(1280, 720);
        return pixels;
    }
    static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
        return count;
    }

    KeptScreen kept;
    TextureTarget into;
};

TEST_P(KeptScreenTest, EveryFrameIsTheFullPicture) {
    show(GetParam().screen);
    frames(GetParam().settle);  // entered and settled
    std::map<KeptScreen::Drawn, int> ways;
    int over = 0;
    for (int frame = 0; frame < GetParam().compared; ++frame) {
        frames(1);
        // As the engine draws it: the clear left to the kept screen unless the first draw
        // covers the screen (the level's sky under the pause menu).
        const bool clearTarget = !engine.mCurrentScene->firstDrawCoversScreen();
        const std::vector<unsigned char> fast =
            drawn([this, clearTarget] { kept.draw([this] { render(); }, clearTarget); }, true);
        ways[kept.lastDrawn()] += 1;
        over += kept.lastDrawnOver() ? 1 : 0;
        // In full: every shortcut off (each sprite sampled through its own filter).
        engine.mFillShortcuts = false;
        const std::vector<unsigned char> full = drawn([this] { render(); });
        engine.mFillShortcuts = true;
        ASSERT_EQ(differing(fast, full), 0) << "frame " << frame;
    }
    // The splash's fading logo changes the whole screen in every frame: it draws straight.
    const int keptFrames = ways[KeptScreen::Drawn::Copied] + ways[KeptScreen::Drawn::Parts];
    if (GetParam().alwaysKept)
        EXPECT_EQ(keptFrames, GetParam().compared - 2);  // after the first, drawn straight, and whole
    else if (GetParam().mostlyKept)
        EXPECT_GT(keptFrames, 40);
    else
        EXPECT_GT(ways[KeptScreen::Drawn::Straight], 40);
    if (GetParam().drawsOver)
        EXPECT_GT(over, GetParam().compared / 2);
    else
        EXPECT_EQ(over, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeptScreenTest,
                         ::testing::Values(ScreenCase{"Splash", Screen::Splash, false, 10},
                                           // The first logo held shown (its alpha past 1 writes
                                           // what 1 does): copied.
                                           ScreenCase{"SplashShown", Screen::Splash, true, 62},
                                           // The second logo fading out, then the input hint in.
                                           ScreenCase{"SplashLater", Screen::Splash, false, 335},
                                           ScreenCase{"MainMenu", Screen::MainMenu, true},
                                           // Three seconds: the mountains' and the clouds' steps
                                           // fall in the same frame now and then.
                                           ScreenCase{"MainMenuLonger", Screen::MainMenu, true, 135, 180, true},
                                           ScreenCase{"Settings", Screen::Settings, true},
                                           ScreenCase{"MapTabs", Screen::MapTabs, true},
                                           ScreenCase{"MapPage", Screen::MapPage, true, 90, 45, false, true},
                                           ScreenCase{"Calibration", Screen::Calibration, true},
                                           ScreenCase{"Pause", Screen::Pause, true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.name); });

// A change under an unchanged opaque picture shows nowhere: the kept pixels are only copied.
// Where the moving sprite reaches out past the picture, only that part is drawn again.
class KeptScreenCoverTest : public GraphicsTest {
protected:
    // A plain sprite over a ramp picture of its own in the test's folder, loaded.
    std::unique_ptr<Sprite> rampSprite(const char* name, int width, int height, bool opaque = false) {
        writeRampPng(mFolder.file(name), width, height, opaque);
        auto sprite = std::make_unique<Sprite>(getTexture(mFolder.file(name), true), SquareMesh, basicShader);
        sprite->load();
        return sprite;
    }

    testkit::TempDir mFolder;
};

TEST_F(KeptScreenCoverTest, ChangesUnderAnOpaquePictureAreNotDrawnAgain) {
    const std::unique_ptr<Sprite> panelSprite = rampSprite("panel.png", 256, 128, true);
    const std::unique_ptr<Sprite> movingSprite = rampSprite("moving.png", 64, 64);
    Sprite& panel = *panelSprite;
    Sprite& moving = *movingSprite;
    ASSERT_TRUE(panel.loaded && moving.loaded);
    panel.scale = Vector2{128.0f, 64.0f};
    moving.scale = Vector2{16.0f, 16.0f};
    const auto render = [&] {
        moving.draw();
        panel.draw();
    };
    KeptScreen kept;
    const struct {
        float x;
        KeptScreen::Drawn drawn;
        std::int64_t most;  // box pixels at most
    } steps[] = {
        {0.0f, KeptScreen::Drawn::Straight, 0},  // nothing to compare with yet
        {0.0f, KeptScreen::Drawn::Whole, 1280 * 720},
        {10.25f, KeptScreen::Drawn::Copied, 0},
        {40.5f, KeptScreen::Drawn::Copied, 0},
        // Past the panel's right edge (128) by 16 pixels and more: the old place is hidden.
        {150.0f, KeptScreen::Drawn::Parts, 40 * 40},
        {151.0f, KeptScreen::Drawn::Parts, 2 * 40 * 40},
    };
    for (const auto& step : steps) {
        moving.position = Vector2{step.x, 3.0f};
        clear();
        kept.draw(render);
        EXPECT_EQ(kept.lastDrawn(), step.drawn) << step.x;
        EXPECT_LE(kept.lastBoxPixels(), step.most) << step.x;
        const std::vector<std::uint8_t> fast = pixelsAroundCentre(1280, 720);
        engine.mFillShortcuts = false;
        clear();
        render();
        engine.mFillShortcuts = true;
        EXPECT_TRUE(fast == pixelsAroundCentre(1280, 720)) << step.x;
    }
    kept.release();
}

// A box drawn again skips the draws under a later one that writes all of it whatever lies there
// (the map's sea over its backdrop): each draw costs the software renderer a store of its whole
// state, and their pixels would be drawn over unseen. Skipped, they still count as met.
TEST_F(KeptScreenCoverTest, AReplayedBoxSkipsTheDrawsUnderAnOpaqueOneThatFillsIt) {
    const PixelBox panel{100, 100, 400, 300};
    const struct {
        const char* name;
        PixelBox box;
        std::vector<int> made;
    } cases[] = {
        {"inside the panel", {150, 150, 40, 40}, {1, 2}},
        {"across its right edge", {480, 150, 40, 40}, {0, 1, 2}},
        {"the panel exactly", panel, {1, 2}},
        {"beside it", {600, 150, 40, 40}, {0}},
    };
    const std::int32_t viewport[4] = {0, 0, 1280, 720};
    DrawRecord record;
    std::vector<int> made;
    const auto render = [&] {
        // The backdrop everywhere, the opaque panel, a small sprite over both panel and edge.
        drawThroughRecord([](DrawRecord& r) { r.add(nullptr, {}); }, [&] { made.push_back(0); });
        drawThroughRecord([&](DrawRecord& r) { r.add(nullptr, {panel}, panel); }, [&] { made.push_back(1); });
        drawThroughRecord([](DrawRecord& r) { r.add(nullptr, {PixelBox{140, 140, 400, 60}}); },
                          [&] { made.push_back(2); });
    };
    record.beginRecording(viewport);
    render();
    record.end();
    ASSERT_TRUE(made.empty());
    for (const auto& c : cases) {
        made.clear();
        record.beginReplay(c.box);
        render();
        record.end();
        EXPECT_EQ(made, c.made) << c.name;
        EXPECT_TRUE(record.replayMatched()) << c.name;
    }
}

// A change over most of the screen in one frame (two layers stepping together) is drawn into the
// kept pixels in its boxes, so the frame after only copies them; drawn straight, they went stale
// and the frame after drew the whole screen again. Only a second such frame running (a fade)
// draws straight.
TEST_F(KeptScreenCoverTest, OneLargeChangeKeepsThePicture) {
    const std::unique_ptr<Sprite> wideSprite = rampSprite("wide.png", 512, 256);
    const std::unique_ptr<Sprite> smallSprite = rampSprite("small.png", 64, 64);
    Sprite& wide = *wideSprite;
    Sprite& small = *smallSprite;
    ASSERT_TRUE(wide.loaded && small.loaded);
    wide.scale = Vector2{600.0f, 320.0f};  // 83% of the screen
    small.scale = Vector2{16.0f, 16.0f};
    const auto render = [&] {
        wide.draw();
        small.draw();
    };
    // Into a texture both ways: blending into the window rounds some pixels otherwise.
    TextureTarget into;
    into.make();
    glViewport(0, 0, 1280, 720);
    const auto pixels = [] {
        std::vector<std::uint8_t> read(1280 * 720 * 4);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        return read;
    };
    KeptScreen kept;
    const struct {
        float wideX;
        float smallX;
        KeptScreen::Drawn drawn;
    } steps[] = {
        {0.0f, 0.0f, KeptScreen::Drawn::Straight},  // nothing to compare with yet
        {0.0f, 0.0f, KeptScreen::Drawn::Whole},
        {0.0f, 0.0f, KeptScreen::Drawn::Copied},
        {1.0f, 0.0f, KeptScreen::Drawn::Parts},     // one large change
        {1.0f, 0.0f, KeptScreen::Drawn::Copied},
        {1.0f, 100.0f, KeptScreen::Drawn::Parts},
        {2.0f, 100.0f, KeptScreen::Drawn::Parts},
        {3.0f, 100.0f, KeptScreen::Drawn::Straight},  // the second running
        {4.0f, 100.0f, KeptScreen::Drawn::Straight},
        {4.0f, 100.0f, KeptScreen::Drawn::Whole},
        {4.0f, 200.0f, KeptScreen::Drawn::Parts},
    };
    for (const auto& step : steps) {
        wide.position = Vector2{step.wideX, 0.0f};
        small.position = Vector2{step.smallX, 3.0f};
        clear();
        kept.draw(render);
        EXPECT_EQ(kept.lastDrawn(), step.drawn) << step.wideX << " " << step.smallX;
        const std::vector<std::uint8_t> fast = pixels();
        engine.mFillShortcuts = false;
        clear();
        render();
        engine.mFillShortcuts = true;
        EXPECT_TRUE(fast == pixels()) << step.wideX << " " << step.smallX;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    into.release();
    kept.release();
}

// A frame in which nothing on the screen changed (the scene, the cursor) is not drawn again:
// the window shows it already. A moved cursor or a window that lost its pixels draws the next
// one whole. The back buffer is marked before each frame to tell the two apart.
class UnchangedFrameTest : public KeptScreenTest {
protected:
    void TearDown() override {
        delete engine.mCursor;
        engine.mCursor = nullptr;
        KeptScreenTest::TearDown();
    }
    // The pixels the next frame left as they were: all when it drew nothing, none when it
    // drew the frame.
    int untouchedByNextFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        frames(1);
        std::vector<unsigned char> pixels(1280 * 720 * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int untouched = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            untouched += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
        return untouched;
    }
    void movePointer(int x, int y) {
        platform::Message move;
        move.type = platform::MessageType::MouseMove;
        move.x = x;
        move.y = y;
        gInput.handleMouseMessage(move);
    }
    static constexpr int kScreen = 1280 * 720;
};

TEST_F(UnchangedFrameTest, OnlyAFrameThatChangesSomethingIsDrawn) {
    engine.mCursor = new AnimatedSprite(getTexture(getGlobalFile("UI_Cursor"), false), SquareMesh, basicShader, true);
    engine.mCursor->scale = Vector2{32.0f, 32.0f};
    engine.mCursor->load();
    movePointer(300, 200);
    show(Screen::Calibration);
    frames(90);
    EXPECT_EQ(untouchedByNextFrame(), kScreen) << "at rest";
    EXPECT_EQ(untouchedByNextFrame(), kScreen) << "at rest again";
    movePointer(340, 220);
    EXPECT_EQ(untouchedByNextFrame(), 0) << "the cursor moved";
    EXPECT_EQ(untouchedByNextFrame(), kScreen) << "the cursor still";
    engine.onWindowRepaint();
    EXPECT_EQ(untouchedByNextFrame(), 0) << "the window repainted";
    EXPECT_EQ(untouchedByNextFrame(), kScreen) << "at rest after";

    // Shortcuts off, every frame is drawn.
    engine.mFillShortcuts = false;
    EXPECT_EQ(untouchedByNextFrame(), 0) << "shortcuts off";
    engine.mFillShortcuts = true;
    EXPECT_EQ(untouchedByNextFrame(), 0) << "the first frame kept again";
}

// The main menu at rest moves now and then: each frame is drawn whole or not at all, and the
// frames between the steps are left.
TEST_F(UnchangedFrameTest, TheMainMenuDrawsOnlyItsSteps) {
    show(Screen::MainMenu);
    frames(90);
    int left = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int untouched = untouchedByNextFrame();
        ASSERT_TRUE(untouched == 0 || untouched == kScreen) << "frame " << frame << ": " << untouched;
        left += untouched == kScreen;
    }
    EXPECT_GT(left, 30);
    EXPECT_LT(left, 120);
}

} // namespace
} // namespace gfxtest

// The level-select map drawn from the built pictures: each open page shows its own picture and
// sea (the pages were read one element too far), the spots lie in the walkable bounds at the
// pictures' real size, a tab's highlight of several frames animates, and the page's particles
// run backward while the avatar walks left.
#include "GraphicsFixture.h"

#include "core/Input.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "menus/Overworld.h"
#include "platform/Keys.h"

#include <chrono>
#include <memory>
#include <set>
#include <thread>

namespace {

using gfxtest::Pixel;

class OverworldDrawTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        map = std::make_unique<Overworld>();
        testing::internal::CaptureStdout();
        map->load();
        loadOutput = testing::internal::GetCapturedStdout();
        engine.mUserData.load();
        engine.mNextScene = map.get();
        frame();
    }
    void TearDown() override {
        if (map && engine.mCurrentScene == map.get())
            map->exit();
        engine.mCurrentScene = engine.mNextScene = nullptr;
        map.reset();
        GraphicsTest::TearDown();
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            advance(1.0 / 60.0);
    }
    // The window pixel under a point of the map (camera at the origin, zoom 1).
    Pixel at(Vector2 world) const {
        return pixelAt(static_cast<int>(world.x + 640.0f), static_cast<int>(360.0f - world.y));
    }
    void open(std::int8_t page) {
        std::int8_t requested = page;
        map->openPage(requested);
        // A page's own pictures come when it opens, decoded on a worker in real time.
        frame(1);
        for (int i = 0; i < 400 && !map->mPagePictures[static_cast<std::size_t>(page - 1)].bringBack(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame(1);
        }
        frame(12);  // the page's contents show about ten frames after a turn
    }

    testkit::TempDir saveDir;
    testkit::ScopedEnv appData{"APPDATA", saveDir.path()};
    std::unique_ptr<Overworld> map;
    std::string loadOutput;
};

TEST_F(OverworldDrawTest, SpotsLieInsideTheBoundsAtThePicturesSize) {
    // Sized when made; its pixels come only while its page is open.
    ASSERT_TRUE(map->mMapPages[0]->texture && map->mMapPages[0]->texture->width > 0);
    EXPECT_EQ(map->mMapPages[0]->texture->width * 9, map->mMapPages[0]->texture->height * 16) << "16:9";
    EXPECT_GE(map->mMapPages[0]->texture->width, 1600);
    EXPECT_EQ(loadOutput.find("Overworld:"), std::string::npos) << loadOutput;
    for (const auto& [level, spot] : map->mLevelPositions) {
        const std::array<float, 4> bounds = Overworld::pageBounds(Overworld::pageOfLevel(level));
        EXPECT_TRUE(spot.x <= bounds[0] && spot.x >= bounds[2] && spot.y <= bounds[1] && spot.y >= bounds[3]) << level;
    }
}

TEST_F(OverworldDrawTest, EachOpenPageShowsItsOwnPictureAndSea) {
    engine.mUserData.recordLevel("003");  // unlocked and without a star: the spot shows bare
    open(1);
    const Pixel spot = at(map->mLevelPositions["003"]);
    EXPECT_TRUE(gfxtest::near(spot, Pixel{0xBC, 0x4B, 0x51, 255}, 12))
        << "the red centre of spot 003: " << int(spot.r) << "," << int(spot.g) << "," << int(spot.b);
    // Page 3's sea is its own night blue; page 2's, shown there before, is a lighter blue.
    open(3);
    const Pixel sea = at(Vector2(160.0f - 426.66666f + 2.0f * 426.66666f * 60.0f / 1600.0f,
                                 -240.0f + 480.0f * (900.0f - 60.0f) / 900.0f));
    EXPECT_LT(sea.r, 80) << int(sea.r) << "," << int(sea.g) << "," << int(sea.b);
    EXPECT_GT(sea.b, sea.r + 30);
}

TEST_F(OverworldDrawTest, TheHighlightOfATabAnimates) {
    for (const AnimatedSprite* overlay : map->mTabOverlays)
        ASSERT_TRUE(overlay->isReady());
    gInput.mPointer = Vector2(640.0f + 10.0f, 360.0f);
    frame();
    gInput.mPointer = Vector2(640.0f + 20.0f, 360.0f);  // over the middle tab, moving
    std::set<std::uint32_t> cells;
    for (int i = 0; i < 60; ++i) {
        frame();
        cells.insert(map->mTabOverlays[map->mOverlayShown]->currentCell());
    }
    EXPECT_EQ(map->mRequestedPage, 2);
    EXPECT_EQ(map->mOverlayShown, 1u) << "the middle tab's glow";
    EXPECT_GT(cells.size(), 2u) << "restarted every frame, the pulse stayed on its first cell";
}

TEST_F(OverworldDrawTest, ParticlesRunBackwardWhileTheAvatarWalksLeft) {
    open(2);
    ASSERT_TRUE(map->mEmitters[0]->isLoaded());
    for (const auto& [key, forward] : {std::pair<int, bool>{vk::Left, false}, {vk::Right, true}}) {
        const float before[2] = {map->mEmitters[0]->clock(), map->mEmitters[1]->clock()};
        testkit::pressKey(key);
        frame(20);
        testkit::releaseKey(key);
        frame();
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(map->mEmitters[i]->clock() > before[i], forward) << "emitter " << i << " key " << key;
    }
}

} // namespace

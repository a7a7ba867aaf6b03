// Pictures decoded ahead on a worker thread (and uploaded ahead): the texture their load makes
// is the one a plain load makes, a file changed or gone since is read afresh and reported as before, decodes
// still running can be dropped, and the loading screen decodes ahead every picture its level's
// build loads.
#include "GraphicsFixture.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "data/GlobalData.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Texture.h"
#include "menus/PreLoader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using gfxtest::Pixel;

class PicturePrefetch : public gfxtest::GraphicsTest {
protected:
    void TearDown() override {
        dropPrefetchedPictures();
        GraphicsTest::TearDown();
    }
    testkit::TempDir folder;
};

// Everything GL keeps of a texture: its size, pixels, wrap and filters.
struct Uploaded {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    GLint wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0;
    bool operator==(const Uploaded&) const = default;
};

Uploaded uploaded(const Texture& texture) {
    Uploaded result;
    result.width = texture.width;
    result.height = texture.height;
    result.pixels.resize(static_cast<std::size_t>(texture.width * texture.height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture.textureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, result.pixels.data());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &result.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &result.wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &result.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &result.magFilter);
    return result;
}

Uploaded plainLoad(const std::string& name) {
    Texture texture(name);
    EXPECT_TRUE(texture.load()) << name;
    return uploaded(texture);
}

TEST_F(PicturePrefetch, APrefetchedPictureMakesTheTextureAPlainLoadMakes) {
    gfxtest::writeRampPng(folder.file("ramp.png"), 37, 11);
    gfxtest::writePalettePng(folder.file("palette.png"), 5, 3, Pixel{10, 200, 30, 255});
    gfxtest::writeRampPng(folder.file("Overworld_Particles_2_1.png"), 8, 8);
    gfxtest::writeRampPng(folder.file("sheet.png"), 16, 4);
    // A shipped sheet as well: its own layout straight from the decoder.
    const std::string shipped = std::string(FERNWICK_GAME_DIR) + "/assets/sprites/ui/HintScroll.png";
    const std::vector<std::string> names = {folder.file("ramp.png"), folder.file("palette.png"),
                                            folder.file("Overworld_Particles_2_1.png"), folder.file("sheet.dds"),
                                            shipped};
    std::vector<Uploaded> plain;
    for (const std::string& name : names)
        plain.push_back(plainLoad(name));

    prefetchPictures(names);
    const std::size_t decodedBefore = picturesDecodedAtLoad();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Texture texture(names[i]);
        ASSERT_TRUE(texture.load()) << names[i];
        EXPECT_TRUE(uploaded(texture) == plain[i]) << names[i];
    }
    EXPECT_EQ(picturesDecodedAtLoad(), decodedBefore) << "every load took the decode made ahead";
    EXPECT_EQ(plain[2].wrapS, GL_REPEAT);
    EXPECT_EQ(plain[0].wrapS, GL_MIRRORED_REPEAT);

    // Taken once: a second texture of the same file decodes it itself.
    Texture again(names[0]);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(picturesDecodedAtLoad(), decodedBefore + 1);
    EXPECT_TRUE(uploaded(again) == plain[0]);

    // Uploaded ahead as well (as the loading screen does over its frames): the loads take the
    // textures made then.
    prefetchPictures(names);
    std::size_t uploadedAhead = 0;
    for (int i = 0; i < 400 && uploadedAhead < names.size(); ++i) {
        uploadedAhead += uploadPrefetchedPictures(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(uploadedAhead, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Texture texture(names[i]);
        ASSERT_TRUE(texture.load()) << names[i];
        EXPECT_TRUE(uploaded(texture) == plain[i]) << names[i];
    }
    EXPECT_EQ(picturesDecodedAtLoad(), decodedBefore + 1);
    EXPECT_EQ(picturesWaitingForLoad(), 0u);
}

// Loaded while uploads wait (as the start-up's screens load): sized at once from the file's
// header, uploaded later, by the frames' trickle or by the first bind, into the texture a plain
// load makes; a missing or broken file is reported by its upload and leaves it unloaded.
TEST_F(PicturePrefetch, AWaitingUploadGivesThePlainLoadsTexture) {
    gfxtest::writeRampPng(folder.file("first.png"), 37, 11);
    gfxtest::writeRampPng(folder.file("second.png"), 16, 4);
    {
        std::ofstream broken(folder.file("broken.png"), std::ios::binary);
        // A sound header (4 x 4) over nothing.
        const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04";
        broken.write(header, sizeof header - 1);
    }
    const Uploaded first = plainLoad(folder.file("first.png"));
    const Uploaded second = plainLoad(folder.file("second.png"));

    waitForUploads(true);
    Texture trickled(folder.file("first.png")), bound(folder.file("second.png")), broken(folder.file("broken.png"));
    for (Texture* texture : {&trickled, &bound, &broken})
        ASSERT_TRUE(texture->load());
    waitForUploads(false);
    EXPECT_EQ(trickled.width, 37);
    EXPECT_EQ(trickled.height, 11);
    EXPECT_EQ(trickled.textureName, 0u);
    EXPECT_TRUE(trickled.uploadWaiting());
    EXPECT_EQ(texturesWaitingForUpload(), 3u);

    // The first draw of one uploads it on the spot.
    bindTextureUnit0(&bound);
    EXPECT_FALSE(bound.uploadWaiting());
    EXPECT_TRUE(uploaded(bound) == second);
    // The others go up with the frames, in their order.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 400 && texturesWaitingForUpload() > 0; ++i) {
        uploadWaitingTextures(1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texturesWaitingForUpload(), 0u);
    EXPECT_TRUE(trickled.loaded);
    EXPECT_TRUE(uploaded(trickled) == first);
    EXPECT_FALSE(broken.loaded);
    EXPECT_NE(said.find("broken.png"), std::string::npos) << said;
}

TEST_F(PicturePrefetch, WaitingUploadsDecodeNoFasterThanTheyGoUp) {
    // Four pictures of 6.4 MB on three workers: one is decoded ahead at a time while none is
    // uploaded, and all go up as the frames upload them.
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<Uploaded> plain;
    for (int i = 0; i < 4; ++i) {
        const std::string name = folder.file("large" + std::to_string(i) + ".png");
        gfxtest::writeRampPng(name, 1600 + 8 * i, 1000);
        plain.push_back(plainLoad(name));
        textures.push_back(std::make_unique<Texture>(name));
    }
    waitForUploads(true);
    for (const auto& texture : textures)
        ASSERT_TRUE(texture->load());
    waitForUploads(false, 3);
    // Waited for by the clock, not a fixed sleep: on a loaded machine one decode can take longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (picturesDecodedAheadBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time for the other workers to decode a second one, were they let.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::size_t one = 1616u * 1000u * 4u;
    EXPECT_GT(picturesDecodedAheadBytes(), 0u);
    EXPECT_LE(picturesDecodedAheadBytes(), one) << "no second large picture decoded before the first goes up";
    while (texturesWaitingForUpload() > 0 && std::chrono::steady_clock::now() < deadline) {
        uploadWaitingTextures(1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(texturesWaitingForUpload(), 0u);
    for (std::size_t i = 0; i < textures.size(); ++i)
        EXPECT_TRUE(uploaded(*textures[i]) == plain[i]) << i;
    EXPECT_EQ(picturesDecodedAheadBytes(), 0u) << "every decoded picture's pixels freed once up";
}

TEST_F(PicturePrefetch, APictureChangedOrGoneAfterItsPrefetchIsReadAfresh) {
    const std::string changed = folder.file("changed.png");
    const std::string gone = folder.file("gone.png");
    gfxtest::writeQuadrantPng(changed, 4, 4, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255});
    gfxtest::writeQuadrantPng(gone, 4, 4, {}, {}, {}, {});
    prefetchPictures({changed, gone});
    // A new take of the file, saved while (or after) the old one decodes.
    gfxtest::writeQuadrantPng(changed, 6, 2, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255});
    std::filesystem::remove(gone);

    Texture fresh(changed);
    ASSERT_TRUE(fresh.load());
    EXPECT_EQ(fresh.width, 6);
    EXPECT_EQ(fresh.height, 2);
    EXPECT_TRUE(uploaded(fresh) == plainLoad(changed));

    Texture missing(gone);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Texture loading failed for texture: " + gone + "\n");

    // Changed after its texture was made ahead: that texture is dropped too.
    prefetchPictures({changed});
    std::size_t uploadedAhead = 0;
    for (int i = 0; i < 400 && uploadedAhead == 0; ++i) {
        uploadedAhead = uploadPrefetchedPictures(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(uploadedAhead, 1u);
    gfxtest::writeQuadrantPng(changed, 3, 5, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255});
    Texture third(changed);
    ASSERT_TRUE(third.load());
    EXPECT_EQ(third.width, 3);
    EXPECT_TRUE(uploaded(third) == plainLoad(changed));
}

TEST_F(PicturePrefetch, AMissingOrBrokenPictureIsReportedAtItsLoadInOneLine) {
    const std::string broken = folder.file("broken.png");
    std::ofstream(broken) << "not a picture";
    const std::string missing = folder.file("missing.dds");
    prefetchPictures({broken, missing});
    for (const auto& [name, reported] : {std::pair{broken, broken}, std::pair{missing, folder.file("missing.png")}}) {
        Texture texture(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(texture.load());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Texture loading failed for texture: " + reported + "\n");
        EXPECT_EQ(texture.textureName, 0u);
        EXPECT_EQ(texture.width, 0);
    }
}

TEST_F(PicturePrefetch, DecodesStillRunningAreDroppedWithTheCaches) {
    const std::string shipped = std::string(FERNWICK_GAME_DIR) + "/assets/sprites/ui/";
    const std::vector<std::string> names = {shipped + "LvlComplete.png", shipped + "HintScroll.png",
                                            shipped + "LvlComplete_Congrats.png"};
    prefetchPictures(names);
    EXPECT_EQ(picturesWaitingForLoad(), names.size());
    clearResourceCaches();  // while the first still decodes
    EXPECT_EQ(picturesWaitingForLoad(), 0u);
    const std::size_t decodedBefore = picturesDecodedAtLoad();
    Texture texture(names[2]);
    ASSERT_TRUE(texture.load());
    EXPECT_EQ(picturesDecodedAtLoad(), decodedBefore + 1) << "the dropped decode is not served";

    // A cached, loaded texture is not decoded ahead again.
    ASSERT_TRUE(getTexture(names[0], true)->loaded);
    prefetchTextures({names[0]});
    const std::size_t beforeLoads = picturesDecodedAtLoad();
    Texture another(names[0]);
    ASSERT_TRUE(another.load());
    EXPECT_EQ(picturesDecodedAtLoad(), beforeLoads + 1);
}

TEST_F(PicturePrefetch, TheLoadingScreenDecodesAheadEveryPictureItsLevelStartLoads) {
    if (!opened)
        return;
    testkit::DataHome home;
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    createAudioSystem();
    clearDataResourceCaches();
    clearResourceCaches();
    engine.mDeltaTime = 1.0 / 60.0;
    // The first level, then one with a backdrop, clouds and hint pages.
    for (const std::string name : {"001", "013"}) {
        engine.loadLevel(name);  // the loading picture itself is decoded here, before the loader shows
        const std::size_t decodedBefore = picturesDecodedAtLoad();
        int levelFrames = 0;
        for (int i = 0; i < 200 && levelFrames < 5; ++i) {
            engine.runFrame();
            Scene* current = engine.mCurrentScene;
            if (current && current != engine.mPreLoader && current->mName == name)
                levelFrames += 1;
        }
        EXPECT_EQ(levelFrames, 5) << name << " started";
        EXPECT_EQ(picturesDecodedAtLoad(), decodedBefore) << name;
        EXPECT_EQ(picturesWaitingForLoad(), 0u) << name << ": nothing was decoded ahead that the start does not load";
    }
    engine.mNextScene = nullptr;
    engine.runFrame();
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
    closeAudioSystem();
    resetGlobalData();
}

} // namespace

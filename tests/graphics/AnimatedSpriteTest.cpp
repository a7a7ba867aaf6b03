// Sprite sheets: the metadata file's frames played forward, backward and held, the end and wrap
// events, and the one-line failures that leave a sprite undrawn.
#include "GraphicsFixture.h"

#include "data/ArcText.h"
#include "data/DataElement.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <filesystem>

namespace {

using gfxtest::Pixel;

struct FramesCase {
    const char* text;
    std::vector<std::uint32_t> frames;
};

TEST(FrameListTest, NumbersAndRangesWithTheEndLeftOut) {
    const FramesCase cases[] = {
        {"0-4", {0, 1, 2, 3}}, {"4-0", {4, 3, 2, 1}}, {"2-2", {}}, {"1,3-5,9", {1, 3, 4, 9}}, {",,7,", {7}}, {"", {}},
    };
    for (const FramesCase& c : cases)
        EXPECT_EQ(parseFrameList(c.text), c.frames) << c.text;
}

// Found by the sprite-sheet fuzzer: a range to four billion asked for sixteen gigabytes. A cell
// beyond the sheet refuses the list, before any range is expanded.
TEST(FrameListTest, CellsBeyondTheSheetRefuseTheListBeforeARangeIsExpanded) {
    const std::uint64_t cells = 8;  // a 4 x 2 sheet
    EXPECT_EQ(parseFrameList("0-8", cells), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(parseFrameList("7-0,7", cells), (std::vector<std::uint32_t>{7, 6, 5, 4, 3, 2, 1, 7}));
    EXPECT_EQ(parseFrameList("9-9", cells), std::vector<std::uint32_t>{});
    for (const char* beyond : {"8", "0-9", "8-0", "0-4000000000", "1,2,4000000000-0"})
        EXPECT_EQ(parseFrameList(beyond, cells), std::nullopt) << beyond;
}

TEST(FrameListTest, MetadataSitsBesideTheSheetUpToItsFirstDot) {
    EXPECT_EQ(metadataPathFor("assets/sprites/a.b.dds"), "assets/sprites/a.arc");
    EXPECT_EQ(metadataPathFor("assets/sprites/MissileSpawner.dds"), "assets/sprites/MissileSpawner.arc");
}

const char* const kSheetText = R"(sheet {
    columns = "4"
    rows = "2"
    walk {
        frames = "0-3"
        framerate = "10"
        loop = "true"
        interrupt = "true"
    }
    once {
        frames = "5,6"
        framerate = "10"
        loop = "false"
        interrupt = "true"
    }
    empty {
        frames = "2-2"
        framerate = "10"
        loop = "true"
        interrupt = "true"
    }
    Default {
        frames = "3,4"
        framerate = "5"
        loop = "false"
        interrupt = "true"
    }
}
)";

class AnimatedSpriteTest : public gfxtest::GraphicsTest, public Observer {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        // The sheet and its metadata in a folder of their own, which is the game folder too;
        // the shaders are reached through a link to the built assets.
        std::filesystem::create_directory_symlink(std::string(FERNWICK_GAME_DIR) + "/assets", folder.file("assets"));
        std::filesystem::current_path(folder.path());
        engine.mGameDir = folder.path() + "/";
        gfxtest::writeQuadrantPng(folder.file("sheet.png"), 64, 32, Pixel{255, 0, 0, 255}, Pixel{0, 255, 0, 255},
                                  Pixel{0, 0, 255, 255}, Pixel{255, 255, 255, 255});
        DataElement root;
        std::string error;
        ASSERT_TRUE(textToArc(kSheetText, root, error)) << error;
        ASSERT_TRUE(root.children.front()->saveFile("sheet.arc", true));
        engine.mDeltaTime = 0.06;  // two updates per step at 10 frames per second
    }
    void TearDown() override {
        sprite.reset();
        GraphicsTest::TearDown();
    }
    std::unique_ptr<AnimatedSprite> makeSprite(const std::string& file, bool timeDriven = true) {
        auto made = std::make_unique<AnimatedSprite>(getTexture(file, false), SquareMesh, basicShader, timeDriven);
        made->subscribe(EventAnimationEnded, this, &AnimatedSpriteTest::onEnded);
        return made;
    }
    void onEnded(Event event) {
        ended.push_back(event.animationEnded.wrapped);
        EXPECT_EQ(event.animationEnded.sender, sprite.get());
    }
    // The frame index after each of `updates` updates.
    std::vector<std::uint32_t> run(int updates) {
        std::vector<std::uint32_t> indices;
        for (int i = 0; i < updates; ++i) {
            sprite->update();
            indices.push_back(sprite->frameIndex());
        }
        return indices;
    }

    testkit::TempDir folder;
    std::unique_ptr<AnimatedSprite> sprite;
    std::vector<int> ended;
};

TEST_F(AnimatedSpriteTest, LoadsTheSheetAndKeepsTheBuiltInDefaultFrames) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    ASSERT_TRUE(sprite->isReady());
    EXPECT_EQ(sprite->mCol, 4);
    EXPECT_EQ(sprite->mRow, 2);
    const std::vector<Vector2> squareCorners = SquareMesh->texCoords;
    sprite->update();
    EXPECT_EQ(sprite->mesh, SquareMesh) << "cells are shown by the shader on the shared quad";
    EXPECT_EQ(SquareMesh->texCoords, squareCorners);
    EXPECT_EQ(sprite->currentCell(), 0u) << "a \"Default\" element changes its settings only";
}

TEST_F(AnimatedSpriteTest, LoopingForwardWrapsWithOneEventPerWrap) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    ASSERT_TRUE(sprite->playAnimation("walk", 0));
    EXPECT_EQ(run(8), (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 0, 0, 1}));
    EXPECT_EQ(ended, std::vector<int>{1});
}

TEST_F(AnimatedSpriteTest, BackwardWrapsWithoutAnEventAndHoldStandsStill) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    sprite->playAnimation("walk", 0);
    sprite->mTimeFlag = 1;
    EXPECT_EQ(run(4), (std::vector<std::uint32_t>{0, 2, 2, 1}));
    sprite->mTimeFlag = 3;
    EXPECT_EQ(run(4), (std::vector<std::uint32_t>{1, 1, 1, 1}));
    EXPECT_TRUE(ended.empty());
}

TEST_F(AnimatedSpriteTest, SpriteThatIsNotTimeDrivenPlaysForwardWhateverTheFlag) {
    sprite = makeSprite("sheet.png", false);
    sprite->load();
    sprite->playAnimation("walk", 0);
    sprite->mTimeFlag = 1;
    EXPECT_EQ(run(4), (std::vector<std::uint32_t>{0, 1, 1, 2}));
}

TEST_F(AnimatedSpriteTest, OneShotAnnouncesItsEndOnceAndShowsItsLastCell) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    sprite->playAnimation("once", 0);
    run(12);
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_TRUE(sprite->isFinished());
    EXPECT_EQ(sprite->currentCell(), 6u);
    // Cell 6 of a 4 x 2 sheet: column 2, row 1.
    const Vector4* cell = sprite->shownCell();
    EXPECT_EQ(cell ? *cell : Vector4{}, (Vector4{0.5f, 0.5f, 0.75f, 1.0f}));
    // Playing it again re-arms the notice.
    sprite->playAnimation("once", 0);
    run(12);
    EXPECT_EQ(ended, (std::vector<int>{0, 0}));
}

// On the shared quad the shader's "cell" uniform picks the cell; a program without it gets a quad
// of the sprite's own; a quad given in SquareMesh's place is rewritten. A plain sprite drawn
// next with the same program shows its whole texture again.
TEST_F(AnimatedSpriteTest, EachCellShowsItsPartOfTheSheetWhateverTheProgramOrQuad) {
    const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
    folder.write("noCell.vs", "#version 130\nin vec2 position;\nin vec2 texCoord;\nuniform mat3 transform;\n"
                              "out vec2 uv;\nvoid main() {\n    vec3 placed = transform * vec3(position, 1.0);\n"
                              "    gl_Position = vec4(placed.xy, 0.0, 1.0);\n    uv = texCoord;\n}\n");
    auto noCell = std::make_shared<Shader>("noCell.vs", "./assets/shaders/basicShader.fs");
    ASSERT_TRUE(noCell->load());
    EXPECT_EQ(noCell->cellLocation, -1);
    ASSERT_NE(basicShader->cellLocation, -1);

    struct CellCase {
        const char* animation;
        std::uint32_t frame;
        Pixel colour;
    };
    // Cells 0 and 2 of the walk lie in the red and green quadrants, 5 and 6 of "once" in the
    // blue and white ones.
    const CellCase cells[] = {{"walk", 0, kRed}, {"walk", 2, kGreen}, {"once", 0, kBlue}, {"once", 1, kWhite}};
    struct QuadCase {
        std::shared_ptr<Shader> program;
        bool ownQuad;
    };
    for (const QuadCase& q : {QuadCase{basicShader, false}, QuadCase{noCell, false}, QuadCase{basicShader, true}}) {
        sprite = makeSprite("sheet.png");
        sprite->shader = q.program;
        if (q.ownQuad) {
            sprite->mesh = makeQuadMesh();
            sprite->mesh->upload();
        }
        sprite->load();
        sprite->scale = Vector2{100.0f, 100.0f};
        for (const CellCase& c : cells) {
            clear();
            ASSERT_TRUE(sprite->playAnimation(c.animation, false, true, 0, c.frame));
            sprite->draw();
            EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), c.colour))
                << c.animation << " " << c.frame << (q.program == noCell ? " without the uniform" : "")
                << (q.ownQuad ? " on its own quad" : "");
        }
        EXPECT_EQ(sprite->shownCell() != nullptr, !q.ownQuad);
        Sprite plain(sprite->texture, SquareMesh, q.program);
        plain.load();
        plain.scale = Vector2{100.0f, 100.0f};
        clear();
        plain.draw();
        EXPECT_TRUE(gfxtest::near(pixelAt(640 - 50, 360 - 50), kRed));
        EXPECT_TRUE(gfxtest::near(pixelAt(640 + 50, 360 + 50), kWhite));
    }
}

TEST_F(AnimatedSpriteTest, AnimationWithoutFramesIsRefusedAndTheSpriteKeepsPlaying) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    sprite->playAnimation("walk", 0);
    run(2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sprite->playAnimation("empty", 7));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("This current animation, emptydoes not exist"), std::string::npos) << printed;
    EXPECT_EQ(run(2), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(AnimatedSpriteTest, MissingMetadataNamesTheFileAndTheSpriteIsNotDrawn) {
    gfxtest::writeQuadrantPng(folder.file("lonely.png"), 8, 8, Pixel{255, 0, 0, 255}, Pixel{255, 0, 0, 255},
                              Pixel{255, 0, 0, 255}, Pixel{255, 0, 0, 255});
    sprite = makeSprite("lonely.png");
    testing::internal::CaptureStderr();
    sprite->load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to find animatedSprite metadata: lonely.arc\n");
    EXPECT_FALSE(sprite->isReady());
    sprite->scale = Vector2{100.0f, 100.0f};
    sprite->update();
    sprite->draw();
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), Pixel{0, 0, 0, 255}));
}

TEST_F(AnimatedSpriteTest, MissingTextureGivesItsLineAndAnInertSprite) {
    sprite = makeSprite("missing.dds");
    testing::internal::CaptureStderr();
    sprite->load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Texture loading failed for texture: missing.png\nAnimatedSprite fail to load\n");
    EXPECT_FALSE(sprite->isReady());
    EXPECT_EQ(sprite->texture->filename, "missing.dds");
    sprite->update();
    sprite->draw();
    EXPECT_EQ(gLastBoundMesh, nullptr);
}

TEST_F(AnimatedSpriteTest, GridSheetsPlayFramesAddedInCode) {
    sprite = makeSprite("lonely-grid.png");
    gfxtest::writeQuadrantPng(folder.file("lonely-grid.png"), 8, 8, Pixel{1, 2, 3, 255}, Pixel{1, 2, 3, 255},
                              Pixel{1, 2, 3, 255}, Pixel{1, 2, 3, 255});
    ASSERT_TRUE(sprite->loadWithGrid(0, 3));
    EXPECT_EQ(sprite->mCol, 1);
    EXPECT_EQ(sprite->mRow, 1);
    sprite->addAnimationFrames("framesOnly", {0});
    EXPECT_FALSE(sprite->playAnimation("framesOnly", 0)) << "no settings: \"Default\" plays";
    EXPECT_TRUE(sprite->playAnimation("framesOnly", false, true, 0, 0));
}

} // namespace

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

TEST(FrameListTest, MetadataSitsBesideTheSheetInPlaceOfItsExtension) {
    const struct {
        const char* sheet;
        const char* metadata;
    } cases[] = {
        {"assets/sprites/MissileSpawner.dds", "assets/sprites/MissileSpawner.arc"},
        {"assets/sprites/a.b.dds", "assets/sprites/a.b.arc"},
        // A point in a folder's name is no extension (it gave "assets/.arc" or "assets/v2.arc").
        {"./assets/sprites/a.png", "./assets/sprites/a.arc"},
        {"assets/v2.1/sheet.png", "assets/v2.1/sheet.arc"},
        {"assets/v2.1/sheet", "assets/v2.1/sheet.arc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metadataPathFor(c.sheet), c.metadata) << c.sheet;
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

// On SquareMesh a cell is drawn from the quads shared by every sheet of its size; a sheet with
// more cells than those hold gets a quad of the sprite's own; a quad given in SquareMesh's
// place is rewritten. The shared quads outlive no context: a sprite kept to the next one draws
// from new ones.
TEST_F(AnimatedSpriteTest, EachCellShowsItsPartOfTheSheetOnSharedOwnOrGivenQuads) {
    const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
    struct CellCase {
        std::uint32_t cell;
        Pixel colour;
    };
    struct SheetCase {
        std::int32_t columns, rows;
        bool givenQuad;
        bool shared;
        std::vector<CellCase> cells;
    };
    // The quadrants of a 4 x 2 sheet are two cells each; of a 100 x 100 grid (beyond the shared
    // quads) cells in each quadrant away from its edges.
    const std::vector<CellCase> small = {{0, kRed}, {2, kGreen}, {5, kBlue}, {6, kWhite}};
    const SheetCase sheets[] = {
        {4, 2, false, true, small},
        {4, 2, true, false, small},
        {100, 100, false, false, {{0, kRed}, {75, kGreen}, {7500, kBlue}, {7599, kWhite}}},
    };
    for (const SheetCase& sheet : sheets) {
        sprite = makeSprite("sheet.png");
        if (sheet.givenQuad) {
            sprite->mesh = makeQuadMesh();
            sprite->mesh->upload();
        }
        ASSERT_TRUE(sprite->loadWithGrid(sheet.columns, sheet.rows));
        std::vector<std::uint32_t> cells;
        for (const CellCase& c : sheet.cells)
            cells.push_back(c.cell);
        sprite->addAnimation("cells", cells, false, true, 0);
        sprite->scale = Vector2{100.0f, 100.0f};
        for (std::uint32_t i = 0; i < cells.size(); ++i) {
            clear();
            ASSERT_TRUE(sprite->playAnimation("cells", i));
            sprite->draw();
            EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), sheet.cells[i].colour))
                << "cell " << sheet.cells[i].cell << " of " << sheet.columns << " x " << sheet.rows;
        }
        EXPECT_EQ(sprite->shownCell() != nullptr, !sheet.givenQuad);
        EXPECT_EQ(sprite->cellQuads() == sheetQuads(sheet.columns, sheet.rows), sheet.shared);
    }
    EXPECT_EQ(SquareMesh->texCoords, (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));

    // The last context's quads are gone; the sprite takes the new ones at its next draw.
    sprite = makeSprite("sheet.png");
    ASSERT_TRUE(sprite->loadWithGrid(4, 2));
    sprite->addAnimation("cells", {6}, false, true, 0);
    sprite->playAnimation("cells", 0);
    sprite->scale = Vector2{100.0f, 100.0f};
    releaseSheetQuads();
    EXPECT_FALSE(sprite->cellQuads()->uploaded);
    clear();
    sprite->draw();
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), kWhite));
    EXPECT_EQ(sprite->cellQuads(), sheetQuads(4, 2));
}

TEST_F(AnimatedSpriteTest, AnimationWithoutFramesIsRefusedAndTheSpriteKeepsPlaying) {
    sprite = makeSprite("sheet.png");
    sprite->load();
    sprite->playAnimation("walk", 0);
    run(2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sprite->playAnimation("empty", 7));
    // Asked again (by this sprite or another on the sheet) it says nothing more: the same two
    // lines came at every play.
    EXPECT_FALSE(sprite->playAnimation("empty", 7));
    EXPECT_FALSE(makeSprite("sheet.png")->playAnimation("empty", 0));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Animation \"empty\" of sheet.png has no frames; the default animation plays\n");
    EXPECT_EQ(run(2), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(sprite->playsToAnEnd("empty"));
    EXPECT_TRUE(sprite->playsToAnEnd("once"));
    EXPECT_FALSE(sprite->playsToAnEnd("walk")) << "a loop never ends by itself";
}

// Sizes from a sheet's metadata that no picture can hold: refused in one line before anything
// is made (a 65536 x 65536 sheet with "0-4294967295" asked for 16 GB).
TEST_F(AnimatedSpriteTest, SheetsBeyondTheirPictureOrTheFrameLimitAreRefusedInOneLine) {
    const struct {
        const char* what;
        const char* columns;
        const char* rows;
        std::vector<const char*> frames;
        const char* said;  // empty: the sheet reads
    } cases[] = {
        {"more columns than pixels", "65536", "65536", {"0-4294967295"},
         "Malformed animatedSprite metadata (65536 x 65536 cells on a 64 x 32 picture): huge.arc\n"},
        {"more rows than pixels", "2", "33", {"0"}, "Malformed animatedSprite metadata (2 x 33 cells on a 64 x 32 picture): huge.arc\n"},
        {"frames beyond the limit", "64", "32", {"0-2047", "0-2047,0-2047,0-2047,0-2047", "0-60000"},
         "Malformed animatedSprite metadata (more than 65536 frames, at a2): huge.arc\n"},
        {"a pixel a cell", "64", "32", {"0-2048"}, ""},
    };
    for (const auto& c : cases) {
        std::string text = std::string("sheet {\n    columns = \"") + c.columns + "\"\n    rows = \"" + c.rows + "\"\n";
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            text += "    a" + std::to_string(i) + " {\n        frames = \"" + c.frames[i] +
                    "\"\n        framerate = \"10\"\n    }\n";
        text += "}\n";
        DataElement root;
        std::string error;
        ASSERT_TRUE(textToArc(text, root, error)) << error;
        ASSERT_TRUE(root.children.front()->saveFile("huge.arc", true));
        std::filesystem::copy_file(folder.file("sheet.png"), folder.file("huge.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        sprite = makeSprite("huge.png");
        testing::internal::CaptureStderr();
        sprite->load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.what;
        EXPECT_EQ(sprite->isReady(), *c.said == '\0') << c.what;
    }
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

// The editor's tools: the auto-fencer's rules and its undo, dropped files, and the animation
// panel's frame lists, names and metadata file.
#include "EditorKit.h"

#include "core/Engine.h"
#include "core/Files.h"
#include "core/Window.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <filesystem>

using editortest::EditorFixture;

namespace {

// A neighbourhood from a 3 x 3 picture (top row first): 'T' a tile, 'F' a fence above or below
// the point (middle column only), '.' nothing.
FenceNeighbourhood around(const char* top, const char* middle, const char* bottom) {
    FenceNeighbourhood result;
    // The picture is written top row first, but tile counts rows from the bottom: row 0 lies below
    // the point, row 1 level with it and row 2 above. The column comes first in the index, so a T
    // in the middle of the bottom line sets tile[1][0].
    const char* rows[3] = {bottom, middle, top};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            result.tile[column][row] = rows[row][column] == 'T';
            if (rows[row][column] == 'F')
                (row == 0 ? result.fenceBelow : result.fenceAbove) = true;
        }
    return result;
}

TEST(AutoFencerRules, TheFirstFittingRuleWinsWithItsPieces) {
    const struct {
        const char* top;
        const char* middle;
        const char* bottom;
        const char* kind;
        // How many pieces the rule must hand back along with its kind.
        std::size_t pieces;
    } cases[] = {
        {"...", "...", ".T.", "TipTop", 1},              // a lone tile below the point
        {"...", "T.T", ".T.", "TipTop", 1},              // L0, R0 and C- only
        {"...", "T.T", "TTT", "TipTop1", 2},             // a gap in a row on a full row
        {"...", "...", "..T", "LeftTopCorner", 1},       // the left end of a platform's top
        {"...", "...", "TTT", "Middle", 1},              // along its top
        {"...", "...", "TT.", "RightMiddle", 1},         // above its right end
        {"...", "...", "T..", "RightTopCorner", 1},      // just past it (mirrored)
        {"...", "T..", "...", "RightBottomCorner", 2},   // the last rules: a side piece as well
        {".T.", "T..", "...", "TipBottom", 1},           // C+ set: TipBottom fits before it
        {"...", "..T", "...", "LeftBottomCorner", 2},
        {"...", "...", "...", nullptr, 0},               // nothing around: no rule
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.top) + "/" + test.middle + "/" + test.bottom);
        std::vector<FencePiece> pieces;
        const char* kind = chooseFenceRule(around(test.top, test.middle, test.bottom), pieces);
        // A null kind expects no rule at all. The piece count is not looked at then, and the
        // string comparison below needs a real string.
        if (!test.kind) {
            EXPECT_EQ(kind, nullptr);
            continue;
        }
        ASSERT_NE(kind, nullptr);
        EXPECT_STREQ(kind, test.kind);
        EXPECT_EQ(pieces.size(), test.pieces);
    }
    std::vector<FencePiece> pieces;
    chooseFenceRule(around("...", "T.T", "TTT"), pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FALSE(pieces[0].reflectX);
    EXPECT_TRUE(pieces[1].reflectX) << "the second TipTop1 piece is the mirrored one";
    // The vector still holds the two pieces of the call before. Finding two again shows that
    // chooseFenceRule replaces its contents and does not append to them.
    chooseFenceRule(around("...", "T..", "..."), pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].down);
    EXPECT_STREQ(pieces[1].kind, "RightSide");

    // A fence of the rule's own archetype on the point blocks that rule only.
    FenceNeighbourhood blocked = around("...", "...", ".T.");
    // The same picture gave TipTop in the table. The list holds archetype names, so the name is
    // taken from the setting for that rule. With TipTop blocked no later rule fits this picture,
    // and the result is null.
    blocked.fencesHere.push_back(getGlobal("Editor_AutoFencer_TipTop", "0"));
    EXPECT_EQ(chooseFenceRule(blocked, pieces), nullptr);
}

TEST_F(EditorFixture, AutoFenceOnAPlatformPlacesAFenceWithItsPiecesAndUndoTakesAllBack) {
    // Three tiles side by side, one cell below the point at the origin, make the full bottom row
    // that selects the Middle rule.
    for (float x : {-100.0f, 0.0f, 100.0f})
        placeArchetype("FloorTile", Vector2(x, -100.0f));
    editor->mUndoList.clear();
    // The count of tiles serves twice below: as the number to return to, and as the index of the
    // first entity added after them.
    const std::size_t floor = editor->mEntities.size();
    pointAtWorld(Vector2(0.0f, 0.0f));
    frame();
    testkit::pressKey(vk::Control);
    frame();
    // Button 2 goes down only after a frame with Ctrl held, and the cursor was put on the point a
    // frame earlier still.
    pressButton(2);
    frame();
    releaseButton(2);
    testkit::releaseKey(vk::Control);
    frame();
    ASSERT_EQ(editor->mEntities.size(), floor + 2) << "the Middle fence and its piece";
    // The fence is added first and its piece right after it. Both pointers go stale with the undo
    // below and are not used past it.
    Entity* fence = editor->mEntities[floor];
    Entity* piece = editor->mEntities[floor + 1];
    EXPECT_EQ(editor->archetypeFor(fence->id)->name, getGlobal("Editor_AutoFencer_Middle", "0"));
    EXPECT_EQ(editor->archetypeFor(piece->id)->name, "PlatformBase");
    EXPECT_EQ(piece->layer, 9u);
    // Setting the layer number is not enough: the piece must also be listed in the index for layer
    // 9.
    ASSERT_EQ(editor->mLayerIndex[9].size(), 1u) << "filed under its layer too";
    EXPECT_FALSE(piece->isCollidable);
    EXPECT_EQ(editor->mUndoList.size(), 1u);
    chord(vk::Control, 'Z');
    EXPECT_EQ(editor->mEntities.size(), floor) << "the pieces go with their fence";

    // The redo brings fence and piece back together, which gives the next step something to
    // delete.
    chord(vk::Control, 'Y');
    ASSERT_EQ(editor->mEntities.size(), floor + 2);
    testkit::pressKey(vk::Control);
    frame();
    // The function keys have consecutive codes, so F1 + 2 is F3. With Ctrl held it removes the
    // pieces along with the fences, since the count falls back to the tiles alone.
    tap(vk::F1 + 2);
    testkit::releaseKey(vk::Control);
    frame();
    EXPECT_EQ(editor->mEntities.size(), floor);
    EXPECT_EQ(status(), "Deleted all fences.");
    editor->undo();
    EXPECT_EQ(editor->mEntities.size(), floor + 2) << "deleting every fence can be taken back";
}

TEST_F(EditorFixture, ADroppedImageReplacesTheGraphicAndKeepsTheAspect) {
    // The image's size comes from its upload.
    Window window;
    if (!testkit::openTestWindow(window))
        GTEST_SKIP() << "no display";
    // Images are read from the working folder, which the game runs in.
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Changed only after the window has opened, so a skipped test leaves the working folder as it
    // was.
    std::filesystem::current_path(folder.file("game"));
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{cwd};
    // Back restores the working folder in its destructor, so that also happens when a failed
    // ASSERT returns early; otherwise later tests would run in the wrong folder.
    Entity* box = placeArchetype("Wall", Vector2());
    // A dropped image goes to the selected entity, so the box has to be selected first.
    editor->selectEntity(box);
    // The height is kept and the width follows the picture. With a height of 20 and a 16:9 image
    // the width goes from 40 to 20 * 16 / 9, about 35.56.
    box->graphic->scale = Vector2(40.0f, 20.0f);
    // The loading screen picture is 1280 x 720 (16:9).
    const std::string image = "assets/sprites/LoadingScreen.png";
    editor->mUndoList.clear();
    // The path has an assets folder near its start as well as the game's own further on. A cut at
    // the first one would leave a path that is not in the game.
    engine.onDropFiles("/home/someone/assets/old/" + std::string(FERNWICK_GAME_DIR) + "/" + image);
    // The sprite is read from the box again, because the drop replaces the graphic object itself.
    auto* sprite = dynamic_cast<Sprite*>(box->graphic);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->filename, image) << "cut at the last assets folder";
    ASSERT_GT(sprite->texture->height, 0);
    EXPECT_FLOAT_EQ(sprite->scale.y, 20.0f);
    EXPECT_NEAR(sprite->scale.x,
                20.0f * static_cast<float>(sprite->texture->width) / static_cast<float>(sprite->texture->height), 0.01f);
    EXPECT_EQ(editor->mUndoList.size(), 1u) << "a drop is undoable";
    EXPECT_EQ(status(), image + " successfully loaded.");

    // A missing image changes nothing.
    Graphic* kept = box->graphic;
    // The pointer comparison is strict: a failed drop must leave the very same graphic object in
    // place, not an equal new one.
    editor->onFileDropped("assets/sprites/Nowhere.png");
    EXPECT_EQ(box->graphic, kept);
    EXPECT_EQ(status(), "assets/sprites/Nowhere.png does not exist!");
    // Bytes a level file cannot hold are refused.
    editor->onFileDropped("assets/sprites/caf\xc3\xa9.png");
    EXPECT_EQ(box->graphic, kept);
    // A brace is plain ASCII and is refused all the same.
    editor->onFileDropped("assets/sprites/a}b.png");
    EXPECT_EQ(box->graphic, kept);
}

TEST_F(EditorFixture, ShaderDropsNeedTheFileAndTextBoxesTakeThePath) {
    Entity* wall = placeArchetype("Wall", Vector2());
    editor->selectEntity(wall);
    auto* sprite = dynamic_cast<Sprite*>(wall->graphic);
    ASSERT_NE(sprite, nullptr);
    // Kept for two checks: that the missing file changes nothing, and that the vertex shader is
    // the same after the drop that succeeds.
    const auto before = sprite->shader;
    editor->onFileDropped("assets/shaders/missing.fs");
    EXPECT_EQ(sprite->shader, before);
    EXPECT_EQ(status(), "assets/shaders/missing.fs does not exist!");
    editor->onFileDropped("assets/shaders/editorShader.fs");
    ASSERT_NE(sprite->shader, nullptr);
    EXPECT_EQ(sprite->shader->fragShaderFilename, "assets/shaders/editorShader.fs");
    // A dropped .fs file replaces the fragment half only; the new shader is still built with the
    // vertex file of the old one.
    EXPECT_EQ(sprite->shader->vtxShaderFilename, before->vtxShaderFilename);

    // With a box typing, any drop is typed into it and committed.
    UITextBox* load = editor->mLoadNameBox;
    // The focus event is made by hand and given to the editor, since focus() is called on the box
    // directly. The box's own flag and the editor's record of who is typing both have to be set
    // before the drop.
    Event gained(EventUITextBox);
    gained.uiTextBox.sender = load;
    gained.uiTextBox.focused = 1;
    gained.uiTextBox.code = 1;
    load->focus();
    editor->onTextFocus(gained);
    editor->onFileDropped("assets/data/levels/one.arc");
    EXPECT_EQ(load->getText(), "assets/data/levels/one.arc");
    // Committing the path ends the typing, so the box gives up its focus.
    EXPECT_FALSE(load->mFocused);
}

TEST(AnimationPanelText, FrameListsAndNewNames) {
    // The end of a range is left out and a range may run downward: 4-6 gives 4 and 5, 5-2 gives 5,
    // 4 and 3, and 3-3 gives nothing but still counts as read. A letter makes the whole list fail.
    // So does a list that grows too long, whether by one huge range or by two of 40000 that add up
    // to 80000.
    const struct {
        const char* text;
        bool reads;
        std::vector<std::uint32_t> frames;
    } lists[] = {{"0,1, 2 4-6", true, {0, 1, 2, 4, 5}}, {"5-2", true, {5, 4, 3}}, {"3-3", true, {}},
                 {"", true, {}},                       {"1,x", false, {}},
                 {"0-4294967295", false, {}},          {"0-40000,0-40000", false, {}}};
    for (const auto& test : lists) {
        SCOPED_TRACE(test.text);
        std::vector<std::uint32_t> frames;
        EXPECT_EQ(parseAnimationFrames(test.text, frames), test.reads);
        // After a failed read the contents of the vector are left open, so only the return value
        // is checked.
        if (test.reads) {
            EXPECT_EQ(frames, test.frames);
        }
    }
    DataElement metadata;
    std::vector<std::string> names;
    for (int i = 0; i < 27; ++i) {
        DataElement* animation = metadata.createChild();
        // The name depends on those already in the metadata, so each one is stored before the next
        // is asked for. Rounds 0 to 24 give a to y, and round 25 goes on with za.
        animation->name = nextAnimationName(metadata);
        names.push_back(animation->name);
    }
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[24], "y");
    EXPECT_EQ(names[25], "za") << "the single z is never chosen";
    EXPECT_EQ(names[26], "zb");
}

TEST_F(EditorFixture, ADroppedImageOpensInTheAnimationPanelAndItsMetadataSavesWhereTheGameReads) {
    namespace fs = std::filesystem;
    // A sheet of our own in the game folder, so the test writes nothing of the built game.
    fs::create_directories(folder.file("game/assets/test"));
    // The name Crate.png is new in this folder, so no metadata lies beside it and the first drop
    // has to start from defaults.
    fs::copy_file(fs::path(FERNWICK_GAME_DIR) / "assets/sprites/Box.png", folder.file("game/assets/test/Crate.png"));
    editor->onAnimEditorClicked(released(child<UIButton>(editor->mMenuBarWindow, "")));
    ASSERT_TRUE(editor->mAnimEditorWindow.isVisible);
    // While the animation window is open, a dropped image goes to its panel and needs no selected
    // entity.
    editor->onFileDropped("assets/test/Crate.png");
    EXPECT_EQ(status(), "assets/test/Crate.png successfully loaded.");
    frame();
    ASSERT_NE(editor->mAnimImageSprite, nullptr);
    // One row is the default for an image without a metadata file.
    EXPECT_EQ(editor->mAnimMetadata.getParam("rows", ""), "1");
    UIButton* newAnimation = child<UIButton>(editor->mAnimEditorWindow, "New Anim.");
    ASSERT_NE(newAnimation, nullptr);
    editor->onAnimPanelNewAnimation(released(newAnimation));
    editor->onAnimPanelNewAnimation(released(newAnimation));
    frame();
    // Two clicks give two entries. The second is named b because a is already taken by the first.
    ASSERT_EQ(editor->mAnimMetadata.children.size(), 2u);
    EXPECT_EQ(editor->mAnimMetadata.children[1]->name, "b");
    EXPECT_EQ(editor->mAnimMetadata.children[1]->getParam("framerate", ""), "12");
    // The metadata takes the image's path with .arc in place of .png, so Crate.png is saved as
    // Crate.arc next to it.
    editor->onAnimPanelSave(released(child<UIButton>(editor->mAnimEditorWindow, "Save")));
    EXPECT_EQ(status(), "Animation Metadata saved to assets/test/Crate.arc");
    ASSERT_TRUE(gameFileExists("assets/test/Crate.arc")) << "the game folder, where the next drop reads it";

    // The next drop reads what was saved, by the loader's own rule for the metadata's name
    // (the image's name up to its extension); the window still drags after its rebuilds.
    fs::create_directories(folder.file("game/assets/test.v2"));
    // The folder's name has a dot of its own. Cutting the path at its first dot would look for
    // assets/test.arc, and the two animations would not be found.
    fs::copy_file(folder.file("game/assets/test/Crate.png"), folder.file("game/assets/test.v2/Crate.png"));
    fs::copy_file(folder.file("game/assets/test/Crate.arc"), folder.file("game/assets/test.v2/Crate.arc"));
    editor->onFileDropped("assets/test.v2/Crate.png");
    frame();
    EXPECT_EQ(editor->mAnimMetadata.children.size(), 2u);
    UIButton* preview = nullptr;
    // Searched among the window's present children, so the button found is one that exists after
    // the rebuilds and not one from before them.
    for (UIObject* object : editor->mAnimEditorWindow.mChildren)
        if (auto* button = dynamic_cast<UIButton*>(object); button && button->getText() == "Preview")
            preview = button;
    ASSERT_NE(preview, nullptr);
    editor->onAnimPanelPreview(released(preview));
    EXPECT_TRUE(editor->mAnimPreviewShown);
    // One handler after two drops and their rebuilds: the window neither lost its key subscription
    // nor gained a second one.
    EXPECT_EQ(gInput.handlerCount(EventKey, &editor->mAnimEditorWindow), 1);
}

} // namespace

namespace {

TEST_F(EditorFixture, DroppedAndTypedPathsStayInsideTheGameFolder) {
    const std::string refused = "Not taken: a dropped file must lie inside the game folder";
    const struct {
        const char* dropped;  // as the window's drop gives it
        const char* taken;    // what the editor takes, or null when it is refused
    } cases[] = {
        {"/home/d/fernwick/build/game/assets/sprites/Box.png", "assets/sprites/Box.png"},
        {"C:\\games\\fernwick\\assets\\sprites\\Box.png", "assets/sprites/Box.png"},
        {"assets/sprites/Box.png", "assets/sprites/Box.png"},
        {"/home/d/game/assets/../../../../tmp/x.png", nullptr},
        {"/home/d/game/assets/sprites/../../../secret.png", nullptr},
        {"assets/..\\..\\x.png", nullptr},
    };
    // With the panel open an accepted image ends up in mAnimImagePath, which gives the loop one
    // place to read the result.
    editor->onAnimEditorClicked(released(child<UIButton>(editor->mMenuBarWindow, "")));
    ASSERT_TRUE(editor->mAnimEditorWindow.isVisible);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        // The path and the message are both emptied in each round, so a result left by the case
        // before cannot pass for this one's.
        editor->mAnimImagePath.clear();
        editor->showMessage("");
        engine.onDropFiles(c.dropped);
        if (c.taken) {
            EXPECT_EQ(editor->mAnimImagePath, c.taken);
        } else {
            EXPECT_EQ(editor->mAnimImagePath, "");
            EXPECT_EQ(status(), refused);
        }
        // The same path typed into a sound row gets the same answer.
        std::string tail = c.dropped;
        // The backslashes are turned first, since the search for the last assets/ below would not
        // find the folder in a Windows path, and substr throws when it is given no position.
        std::replace(tail.begin(), tail.end(), '\\', '/');
        tail = tail.substr(tail.rfind("assets/"));
        // The check on typed paths must agree with the drop for each case: true where a path was
        // taken, false where it was refused.
        EXPECT_EQ(isSafeAssetPath(tail), c.taken != nullptr) << tail;
    }
    // Typed into a focused box, a refused drop types nothing either.
    UITextBox* load = editor->mLoadNameBox;
    Event gained(EventUITextBox);
    gained.uiTextBox.sender = load;
    gained.uiTextBox.focused = 1;
    gained.uiTextBox.code = 1;
    // The box starts with some text, so typing the path in and emptying the box would both show.
    load->setText("kept");
    load->focus();
    editor->onTextFocus(gained);
    editor->onFileDropped("assets/../../x.arc");
    // The text is unchanged and the caret still stands after it, so the refusal does not end the
    // typing either.
    EXPECT_EQ(load->labelText(), "kept|");
    EXPECT_EQ(status(), refused);
}

TEST_F(EditorFixture, APaletteButtonThatPlacesNothingSaysWhy) {
    DataElement* missile = editor->findArchetype("Missile");
    ASSERT_NE(missile, nullptr) << "the library's missile, which only a spawner makes";
    // The handler finds the archetype by the button's name, so a button that belongs to no window
    // is enough here.
    UIButton button(true, 10.0f, 10.0f, 0.0f, 0.0f);
    button.mName = "Missile";
    editor->onArchetypeButton(released(&button));
    EXPECT_TRUE(editor->mEntities.empty());
    EXPECT_EQ(status(), "Missile placed nothing: its class is made only by the game, not placed");
    // A button that placed nothing must leave no undo entry, or the next undo would appear to do
    // nothing.
    EXPECT_TRUE(editor->mUndoList.empty());
}

TEST_F(EditorFixture, AClickShorterThanAFrameOnThePreviewGoesBackToTheImage) {
    // The panel and its preview are set up directly, without the menu or a dropped sheet; the
    // click needs only a visible window, a preview sprite and the flag.
    editor->mAnimEditorWindow.isVisible = true;
    editor->mAnimPreviewSprite = new AnimatedSprite(nullptr, SquareMesh, basicShader, true);
    editor->mAnimPreviewSprite->position = Vector2(-370.0f, 0.0f);
    editor->mAnimPreviewSprite->scale = Vector2(100.0f, 100.0f);
    editor->mAnimPreviewShown = true;
    // The cursor is 10 units from the sprite's centre on both axes, well inside its size of 100.
    pointAt(Vector2(-380.0f, 10.0f));
    pressButton(1);
    // Press and release both come before the frame, so by the time it runs the button is up again.
    // Looking only at whether the button is down at that moment would miss the click.
    releaseButton(1);
    frame();
    EXPECT_FALSE(editor->mAnimPreviewShown);
}

} // namespace

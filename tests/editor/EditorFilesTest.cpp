// The editor's level files, its confirmations and the names it refuses, the archetype library
// with its saves, deletions and reverts, and a level built in the editor played by the game.
#include "EditorKit.h"

#include "data/ObjectWriter.h"
#include "game/Game.h"
#include "gameplay/objects/Box.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "menus/PreLoader.h"

#include <filesystem>
#include <set>

using editortest::EditorFixture;

namespace {

// The set drops duplicates, so a size equal to the number of entities proves that no id repeats:
// three entities of which two share an id would give 2.
std::set<std::int32_t> idsOf(const std::vector<Entity*>& entities) {
    std::set<std::int32_t> ids;
    for (Entity* entity : entities)
        ids.insert(entity->id);
    return ids;
}

TEST_F(EditorFixture, ALevelSavedAndLoadedBackWritesTheSameText) {
    placeArchetype("Player", Vector2(-200.0f, 0.0f));
    placeArchetype("Box", Vector2(-100.0f, 0.0f));
    // Made without an archetype, unlike the two above, to cover the entity that has no link when
    // it is saved.
    Entity* unlinked = place(300.0f, 100.0f);
    ASSERT_TRUE(editor->saveLevel("roundtrip"));
    EXPECT_EQ(status(), "roundtrip saved.");
    ASSERT_TRUE(gameFileExists("assets/data/levels/roundtrip.arc"));
    static_cast<void>(unlinked);

    ASSERT_TRUE(editor->loadLevel("assets/data/levels/roundtrip.arc"));
    frame();
    // Stops the test before the indexes below run past the end. The file keeps the order of
    // placing, so 0 is the player and 2 the unlinked entity.
    ASSERT_EQ(editor->mEntities.size(), 3u);
    // Linked entities come back linked to their archetype; the unlinked one to one named after
    // its class, made on the fly.
    EXPECT_EQ(editor->archetypeFor(editor->mEntities[0]->id), editor->findArchetype("Player"));
    ASSERT_NE(editor->archetypeFor(editor->mEntities[2]->id), nullptr);
    EXPECT_EQ(editor->archetypeFor(editor->mEntities[2]->id)->name, "Entity");
    // The second save takes another name so that both files exist side by side. Any value, link or
    // order lost on the way through the load would make their texts differ.
    ASSERT_TRUE(editor->saveLevel("roundtrip2"));
    EXPECT_EQ(gameFile("assets/data/levels/roundtrip.arc"), gameFile("assets/data/levels/roundtrip2.arc"));
}

TEST_F(EditorFixture, ALoadThatFailsLeavesTheLevelAndItsIdsAlone) {
    Entity* a = placeArchetype("Box", Vector2(0.0f, 0.0f));
    Entity* b = placeArchetype("Box", Vector2(100.0f, 0.0f));
    // Kept to show below that a failed load puts no new scene in its place.
    GridScene* scene = editor->mEditedScene;
    // A well-formed file whose root is a Box and not a scene. It can be read but not used as a
    // level, while missing.arc already fails at the reading, so the loop covers both ways to fail.
    DataElement wrong;
    DataElement* box = wrong.createChild();
    serializeObject(*box, a->getProperties(), *a, "Box");
    ASSERT_TRUE(wrong.saveFile(folder.file("game/assets/data/levels/notascene.arc"), false));

    for (const char* path : {"assets/data/levels/missing.arc", "assets/data/levels/notascene.arc"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(editor->loadLevel(path));
        EXPECT_EQ(status(), std::string("Failed to load ") + path);
        frame();
        ASSERT_EQ(editor->mEntities.size(), 2u);
        EXPECT_EQ(editor->mEntities[0], a);
        EXPECT_EQ(editor->mEditedScene, scene) << "the edited scene stays (the autosave writes it)";
    }
    // Placed after the two failures: had either of them reset the count of ids, this box would
    // take an id that a or b still has.
    Entity* c = placeArchetype("Box", Vector2(200.0f, 0.0f));
    EXPECT_EQ(idsOf(editor->mEntities).size(), 3u) << "a new id never repeats one still in the level";
    EXPECT_NE(c->id, a->id);
    EXPECT_NE(c->id, b->id);
}

TEST_F(EditorFixture, LoadNewAndPlayAskFirstAndConfirmOnlyWithinFiveSeconds) {
    UIButton* newButton = child<UIButton>(editor->mGlobalMenuWindow, "NewBtn");
    ASSERT_NE(newButton, nullptr);
    placeArchetype("Box", Vector2());
    // The clock is set by hand, so the test need not wait. The first click asks at 100; the one at
    // 106 is 6 s later, too late, and asks anew; the one at 110.5 is 4.5 s after that and
    // confirms.
    editor->mClock = 100.0f;
    editor->onNewClicked(released(newButton));
    EXPECT_EQ(status(), "Are you sure? Press New again to confirm");
    EXPECT_EQ(editor->mEntities.size(), 1u);
    editor->mClock = 106.0f;
    editor->onNewClicked(released(newButton));
    EXPECT_EQ(editor->mEntities.size(), 1u) << "more than 5 s later it asks again";
    editor->mClock = 110.5f;
    editor->onNewClicked(released(newButton));
    EXPECT_TRUE(editor->mEntities.empty());
    EXPECT_EQ(status(), "New Level");
    // The press itself does nothing: the buttons act on their release.
    Event pressed = released(newButton);
    // The event is otherwise the same as a release. Had it counted, it would have asked and set
    // the ask time to 200; the 0 below shows that it did not, and that the confirmed New had
    // cleared the time.
    pressed.uiButton.pressed = 1;
    editor->mClock = 200.0f;
    editor->onNewClicked(pressed);
    EXPECT_EQ(editor->mNewAskTime, 0.0f);

    // The clock still stands at 200, so Load asks then, and the click at 204 falls inside its five
    // seconds.
    editor->mLoadNameBox->setText("001");
    editor->onLoadClicked(released(child<UIButton>(editor->mGlobalMenuWindow, "LoadBtn")));
    EXPECT_EQ(status(), "Are you sure? Press Load again to confirm");
    editor->mClock = 204.0f;
    editor->onLoadClicked(released(child<UIButton>(editor->mGlobalMenuWindow, "LoadBtn")));
    EXPECT_EQ(status(), "assets/data/levels/001.arc loaded.");
    // A load also puts the level's name in the save box, so the next save goes to the level now
    // being edited.
    EXPECT_EQ(editor->mSaveNameBox->getText(), "001");

    // Play keeps an ask time of its own: the Load just confirmed does not count for it, and its
    // first click still asks.
    editor->onPlayClicked(released(child<UIButton>(editor->mGlobalMenuWindow, "PlayBtn")));
    EXPECT_EQ(status(), "Are you sure? Press Play again to confirm");
    EXPECT_EQ(editor->mPlayScene, nullptr);
}

TEST_F(EditorFixture, NamesThatWouldLeaveTheirFolderAreRefusedAndNothingIsWritten) {
    Entity* a = placeArchetype("Box", Vector2());
    editor->selectEntity(a);
    const std::size_t library = editor->mArchetypeLibrary.children.size();
    // One name for each rule: empty, a step up, a subfolder, a backslash, the parent folder alone,
    // and two control characters.
    const struct {
        const char* name;
    } cases[] = {{""}, {"../escape"}, {"sub/level"}, {"back\\slash"}, {".."}, {"tab\there"}, {"new\nline"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The distance from a recursive iterator to its end is the number of files and folders
        // below the temporary folder. Taken again after the attempts, it shows whether one was
        // made or removed, anywhere in the tree.
        const auto before = std::distance(std::filesystem::recursive_directory_iterator(folder.path()),
                                          std::filesystem::recursive_directory_iterator());
        EXPECT_FALSE(editor->saveLevel(test.name));
        // The name with a line break must not carry the break into the message.
        EXPECT_EQ(status().find('\n'), std::string::npos) << "one line";
        EXPECT_FALSE(status().empty());
        editor->mArchetypeNameBox->setText(test.name);
        editor->saveArchetype(released(child<UIButton>(editor->mObjPropertiesWindow, "Save")));
        EXPECT_EQ(editor->mArchetypeLibrary.children.size(), library);
        // A deletion is only requested here; the next frame carries it out, so the library is
        // checked after it.
        editor->mDeleteArchetypeRequested = true;
        frame();
        EXPECT_EQ(editor->mArchetypeLibrary.children.size(), library);
        editor->mLoadNameBox->setText(test.name);
        // The ask time lies 1 s before the clock, so the click counts as the confirming one. It is
        // then the name alone that stops the load, and the box has to stay.
        editor->mClock = 1000.0f;
        editor->mLoadAskTime = 999.0f;
        editor->onLoadClicked(released(child<UIButton>(editor->mGlobalMenuWindow, "LoadBtn")));
        EXPECT_EQ(editor->mEntities.size(), 1u);
        const auto after = std::distance(std::filesystem::recursive_directory_iterator(folder.path()),
                                         std::filesystem::recursive_directory_iterator());
        EXPECT_EQ(after, before) << "no file written or deleted";
        // The archetype save works on the selected entity, so it is selected again for the next
        // name.
        editor->selectEntity(a);
    }
    // Load was the last action in the loop, so the message left is the one for a refused load.
    EXPECT_EQ(status(), "Not loaded: a name must not be empty or hold /, \\, .. or control characters");
}

TEST_F(EditorFixture, SavesGoToTheGameFolderAndEachSiblingThatExistsAndFailuresAreNamed) {
    namespace fs = std::filesystem;
    // The game folder is folder/game, and its siblings are the folders beside it. Release can take
    // the file, Debug exists but cannot, and Editor is missing, which does not count as a failure.
    fs::create_directories(folder.file("Release/assets/data/levels"));
    fs::create_directories(folder.file("Debug"));  // no levels folder: its write fails
    placeArchetype("Box", Vector2());
    // One failed target makes the whole save return false, but it does not stop the others: the
    // game folder and Release both get their file.
    EXPECT_FALSE(editor->saveLevel("both"));
    EXPECT_TRUE(gameFileExists("assets/data/levels/both.arc"));
    EXPECT_TRUE(fs::exists(folder.file("Release/assets/data/levels/both.arc")));
    EXPECT_EQ(status(), "Failed to save both: ../Debug/assets/data/levels/both.arc");
    // With the missing folder made, the same save succeeds everywhere.
    fs::create_directories(folder.file("Debug/assets/data/levels"));
    EXPECT_TRUE(editor->saveLevel("both"));
    EXPECT_EQ(status(), "both saved.");
    EXPECT_FALSE(fs::exists(folder.file("Editor"))) << "a sibling that does not exist is not made";
}

TEST_F(EditorFixture, AutosaveWritesTheLevelButNeverAnEmptyOneOverIt) {
    // With the save box empty the autosave still has a file to write, under its own name.
    editor->mSaveNameBox->setText("");
    placeArchetype("Box", Vector2());
    // 119.99 plus the frame of 0.1 s gives 120.09, just past the 120 s at which the autosave is
    // due.
    editor->mAutosaveTimer = 119.99f;
    frame(0.1);
    ASSERT_TRUE(gameFileExists("assets/data/levels/autosave.arc"));
    const std::string kept = gameFile("assets/data/levels/autosave.arc");
    editor->clearLevel();  // as Play and New leave it
    editor->mAutosaveTimer = 119.99f;
    frame(0.1);
    // The timer starts again even when the empty level is skipped; otherwise the autosave would be
    // due in each frame from then on.
    EXPECT_EQ(editor->mAutosaveTimer < 1.0f, true);
    EXPECT_EQ(gameFile("assets/data/levels/autosave.arc"), kept);
}

TEST_F(EditorFixture, CtrlSSavesUnderTheSaveBoxNameEvenWhileTyping) {
    placeArchetype("Box", Vector2());
    editor->mSaveNameBox->setText("typed");
    // A focused text box normally takes the keys, so this sets up the case in which the shortcut
    // could be swallowed.
    editor->mTextBoxFocused = true;
    chord(vk::Control, 'S');
    EXPECT_TRUE(gameFileExists("assets/data/levels/typed.arc"));
}

TEST_F(EditorFixture, ArchetypeSaveReplacesTheOldOneWholeAndDeleteDetachesIt) {
    Entity* wall = placeArchetype("Wall", Vector2(0.0f, 0.0f));
    Entity* box = placeArchetype("Box", Vector2(100.0f, 0.0f));
    // The address is kept because the links point at the archetype itself: saving over it has to
    // change its contents in place, or the linked entities would lose it.
    DataElement* wallArchetype = editor->findArchetype("Wall");
    // Remembers the place in the library, to see below that it still holds the same element.
    const auto position = std::find(editor->mArchetypeLibrary.children.begin(),
                                    editor->mArchetypeLibrary.children.end(), wallArchetype);
    // Saving the box under the name Wall: the archetype keeps its place and links but takes the
    // box's class (it kept the wall's class before).
    editor->selectEntity(box);
    editor->mArchetypeNameBox->setText("Wall");
    editor->saveArchetype(released(child<UIButton>(editor->mObjPropertiesWindow, "Save")));
    EXPECT_EQ(status(), "Archetype Wall saved.");
    EXPECT_EQ(editor->findArchetype("Wall"), wallArchetype);
    EXPECT_EQ(*position, wallArchetype);
    EXPECT_EQ(wallArchetype->getParam("typeName", ""), "class Box");
    // Saving also links the saved entity to the archetype. The box is now an instance of Wall,
    // next to the wall that was linked before.
    EXPECT_EQ(editor->archetypeFor(box->id), wallArchetype);
    EXPECT_EQ(editor->archetypeFor(wall->id), wallArchetype);
    EXPECT_TRUE(gameFileExists("assets/data/archetypes/Wall.arc"));

    // A new name: a new archetype, the current one, in its own file and read at the next load.
    editor->mArchetypeNameBox->setText("Crate");
    editor->saveArchetype(released(child<UIButton>(editor->mObjPropertiesWindow, "Save")));
    DataElement* crate = editor->findArchetype("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(editor->mCurrentArchetype, crate);
    EXPECT_NE(child<UIButton>(editor->mEntityMenuWindow, "Crate"), nullptr) << "the palette shows it";
    // Reads the library again from its files, so a Crate found now was really saved. Archetype
    // pointers taken earlier are not used after this; each is looked up anew by name.
    editor->loadArchetypes();
    EXPECT_NE(editor->findArchetype("Crate"), nullptr);

    editor->selectEntity(box);
    editor->mArchetypeNameBox->setText("Crate");
    // As with the refused names, the flag is acted on in the next frame, for the name in the box.
    editor->mDeleteArchetypeRequested = true;
    frame();
    EXPECT_EQ(status(), "Archetype Crate deleted.");
    EXPECT_EQ(editor->findArchetype("Crate"), nullptr);
    EXPECT_FALSE(gameFileExists("assets/data/archetypes/Crate.arc"));
    editor->loadArchetypes();
    EXPECT_EQ(editor->findArchetype("Crate"), nullptr) << "the saved library no longer holds it";
    // A second deletion of the same name finds nothing and says so.
    editor->mArchetypeNameBox->setText("Crate");
    editor->mDeleteArchetypeRequested = true;
    frame();
    EXPECT_EQ(status(), "Archetype Crate not found.");
}

TEST_F(EditorFixture, RevertKeepsIdPositionAndLinkAndUndoesInOneStep) {
    Entity* box = placeArchetype("Box", Vector2(100.0f, 0.0f));
    const std::int32_t id = box->id;
    // Two changes of different kinds: the position belongs to the instance and has to survive the
    // revert, while the scale comes from the archetype and has to return to 46.
    box->position = Vector2(130.0f, 7.0f);
    box->graphic->scale = Vector2(5.0f, 5.0f);
    editor->selectEntity(box);
    // Drops the step of the placing, so that a size of 1 below counts the revert alone.
    editor->mUndoList.clear();
    editor->mRevertRequested = true;
    frame();
    // The revert puts a new entity in the place of the old one. The old pointer is not used from
    // here on; the id is what still finds it.
    Entity* back = editor->findEntityById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position, Vector2(130.0f, 7.0f));
    EXPECT_EQ(back->graphic->scale, Vector2(46.0f, 46.0f));
    EXPECT_EQ(editor->archetypeFor(id), editor->findArchetype("Box")) << "the link is the kept id's";
    // One link for one entity: the replacement takes over the old link and leaves none behind.
    EXPECT_EQ(editor->mArchetypeLinks.size(), 1u);
    EXPECT_EQ(editor->mSelectedEntity, back);
    EXPECT_EQ(editor->mUndoList.size(), 1u);
    editor->undo();
    // The undo swaps the replacement for the original. Were it to undo only half of the step,
    // there would be no entity or two.
    ASSERT_EQ(editor->mEntities.size(), 1u);
    EXPECT_EQ(editor->mEntities[0]->id, id);
    EXPECT_EQ(editor->mEntities[0]->graphic->scale, Vector2(5.0f, 5.0f));
}

TEST_F(EditorFixture, RevertAllReplacesEveryInstanceAndUndoBringsTheOriginalsBack) {
    Entity* a = placeArchetype("Box", Vector2(0.0f, 0.0f));
    Entity* b = placeArchetype("Box", Vector2(100.0f, 0.0f));
    Entity* wall = placeArchetype("Wall", Vector2(200.0f, 0.0f));
    // Taken before the revert, as a and b are replaced by it; from then on the boxes are reached
    // by id.
    const std::int32_t idA = a->id, idB = b->id;
    a->graphic->scale = Vector2(9.0f, 9.0f);
    // Clears the three placings, so the count below is that of the revert.
    editor->mUndoList.clear();
    editor->revertAllOfArchetype(*editor->findArchetype("Box"));
    ASSERT_EQ(editor->mEntities.size(), 3u);
    // The wall was placed last but now comes first: the boxes were taken out and their
    // replacements added at the end.
    EXPECT_EQ(editor->mEntities[0], wall);
    EXPECT_EQ(idsOf(editor->mEntities), (std::set<std::int32_t>{idA, idB, wall->id}));
    EXPECT_EQ(editor->findEntityById(idA)->graphic->scale, Vector2(46.0f, 46.0f));
    // The second box had no change to lose, but it is replaced too and has to stand where it
    // stood.
    EXPECT_EQ(editor->findEntityById(idB)->position, Vector2(100.0f, 0.0f));
    EXPECT_EQ(status(), "All entities of archetype Box have been reverted.");
    // The originals' removals and their replacements are one step, undone and redone whole.
    EXPECT_EQ(editor->mUndoList.size(), 1u);
    editor->undo();
    ASSERT_EQ(editor->mEntities.size(), 3u);
    EXPECT_EQ(idsOf(editor->mEntities), (std::set<std::int32_t>{idA, idB, wall->id}));
    EXPECT_EQ(editor->findEntityById(idA)->graphic->scale, Vector2(9.0f, 9.0f));
    // Undo, redo and undo again: the step has to keep both the originals and the replacements, so
    // that it can go either way more than once, 9 to 46 and back to 9.
    editor->redo();
    ASSERT_EQ(editor->mEntities.size(), 3u);
    EXPECT_EQ(editor->findEntityById(idA)->graphic->scale, Vector2(46.0f, 46.0f));
    editor->undo();
    EXPECT_EQ(editor->findEntityById(idA)->graphic->scale, Vector2(9.0f, 9.0f));
}

TEST_F(EditorFixture, PropertyRevertCopiesOneValueToEveryLinkedEntity) {
    Entity* a = placeArchetype("Box", Vector2(0.0f, 0.0f));
    Entity* b = placeArchetype("Box", Vector2(100.0f, 0.0f));
    // Two different values, neither of them the archetype's 1, so both entities have to be written
    // for the checks to pass.
    a->layer = 7;
    b->layer = 8;
    a->position = Vector2(3.0f, 4.0f);
    editor->revertPropertyForArchetype(*editor->findArchetype("Box"), "layer");
    EXPECT_EQ(a->layer, 1u);
    EXPECT_EQ(b->layer, 1u);
    // The mode decides which object a key is looked up in: layer is read from the entity, and
    // scale.y below from its graphic.
    editor->mPropertyMode = PropertyModeGraphic;
    a->graphic->scale = Vector2(1.0f, 2.0f);
    editor->revertPropertyForArchetype(*editor->findArchetype("Box"), "scale.y");
    // Just the named component is copied: y goes from 2 to the archetype's 46, while x keeps its
    // own 1.
    EXPECT_EQ(a->graphic->scale, Vector2(1.0f, 46.0f));
    editor->mPropertyMode = PropertyModeEntity;
    // A marker in the status line. Any message from the revert, even one of failure, would replace
    // it.
    editor->showMessage("before");
    editor->revertPropertyForArchetype(*editor->findArchetype("Box"), "levelToLoad");
    EXPECT_EQ(status(), "before") << "a key the archetype lacks does nothing at all";
}

TEST_F(EditorFixture, TileArchetypesPlaceAVariantOnlyWithAKeyword) {
    std::set<std::string> placed;
    // The variant is drawn at random, so the placing is repeated until each has surely come up. If
    // the three are equally likely, the chance that 40 draws miss one of them is below one in a
    // million.
    for (int i = 0; i < 40; ++i)
        if (Entity* made = placeArchetype("FloorTile", Vector2()))
            placed.insert(editor->archetypeFor(made->id)->name);
    EXPECT_EQ(placed, (std::set<std::string>{"FloorTile", "FloorTile_Mirrored", "FloorTile_Turned"}));

    // A missing keyword reads as no tiles at all (it read "0", so any name with a 0 was a tile).
    DataElement globals;
    DataElement* keyword = globals.createChild();
    keyword->name = "Editor_AutoFencer_TileKeyword";
    keyword->setParam("value", "0");
    // Box0 and Wall0 have the 0 in common. If it marked them both as tiles, placing one could give
    // the other, so ten placings in a row must each give Box0 itself.
    DataElement* zero = editor->mArchetypeLibrary.createChild();
    *zero = *editor->findArchetype("Box");
    zero->name = "Box0";
    DataElement* other = editor->mArchetypeLibrary.createChild();
    *other = *editor->findArchetype("Wall");
    other->name = "Wall0";
    // Goes through a file in the game folder because loadGlobalData reads from there. The data it
    // loads is shared by the whole program.
    ASSERT_TRUE(globals.saveFile(folder.file("game/zero.arc"), false));
    ASSERT_TRUE(loadGlobalData("zero.arc"));
    for (int i = 0; i < 10; ++i) {
        Entity* made = placeArchetype("Box0", Vector2());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(editor->archetypeFor(made->id), zero);
    }
    // Puts the shipped data back, so the tests that run after this one do not see the changed
    // keyword.
    EXPECT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
}

TEST_F(EditorFixture, ALevelBuiltInTheEditorPlaysThroughTheGamesLevelLoader) {
    // Four cells in a row, 100 units apart: player at -200, box at -100, hole at 0 and goal at
    // 100. Three steps to the right solve it.
    placeArchetype("Player", Vector2(-200.0f, 0.0f));
    placeArchetype("Box", Vector2(-100.0f, 0.0f));
    placeArchetype("Hole", Vector2(0.0f, 0.0f));
    Entity* goal = placeArchetype("Goal", Vector2(100.0f, 0.0f));
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(editor->saveLevel("built"));

    engine.loadLevel("built");
    GridScene* level = nullptr;
    // The level comes in through a loading scene, so it is not current at once. The loop gives it
    // up to 120 frames, about 2 s, and stops at the first frame that shows a grid scene.
    for (int i = 0; i < 120 && !level; ++i) {
        frame();
        level = dynamic_cast<GridScene*>(engine.mCurrentScene);
    }
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelName(), "built");
    ASSERT_NE(level->mPlayer, nullptr);
    // The first step takes the player to -100 and pushes the box into the hole at 0, the second
    // crosses the filled hole, and the third reaches the goal at 100. Each has 30 frames with the
    // key down and 30 with it up, to finish before the next press.
    for (int move = 0; move < 3; ++move) {
        testkit::pressKey(vk::Right);
        for (int i = 0; i < 30; ++i)
            frame();
        testkit::releaseKey(vk::Right);
        for (int i = 0; i < 30; ++i)
            frame();
    }
    EXPECT_FLOAT_EQ(level->mPlayer->position.x, 100.0f) << "pushed the box into the hole and walked to the goal";
    EXPECT_EQ(level->mBoxesInHoles.size(), 1u);

    // Ctrl+F11 brings the level's own entities in, linked to their archetypes, and nothing the
    // running level made for itself (the sky, the trails).
    Game::openEditor(engine, true);
    // The switch to the editor takes effect in a frame, so the current scene is checked after one.
    frame();
    ASSERT_EQ(engine.mCurrentScene, editor.get());
    // The four that were placed, including the box that now lies in the hole.
    ASSERT_EQ(editor->mEntities.size(), 4u);
    for (Entity* entity : editor->mEntities) {
        SCOPED_TRACE(entity->className());
        const DataElement* archetype = editor->archetypeFor(entity->id);
        ASSERT_NE(archetype, nullptr);
        // For these four the archetype is named after the class, so the class name is enough to
        // look up the expected one.
        EXPECT_EQ(archetype, editor->findArchetype(entity->className()));
    }
    enter(*editor);
    // The level load left a preloader behind. What it holds is released before it is deleted, and
    // the pointer is cleared so the engine does not reach for it again.
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
}

TEST_F(EditorFixture, ALoadFillsTheEntityListAndAFailedOneKeepsTheHistory) {
    editor->mEntityListWindow.isVisible = true;
    Entity* box = placeArchetype("Box", Vector2());
    ASSERT_TRUE(editor->saveLevel("listed"));
    editor->mLoadNameBox->setText("listed");
    UIButton* load = child<UIButton>(editor->mGlobalMenuWindow, "LoadBtn");
    // An ask time equal to the clock counts as asked just now, so the single click below confirms.
    // The tests that follow use this too.
    editor->mLoadAskTime = editor->mClock;
    editor->onLoadClicked(released(load));
    frame();
    // Collects the captions of the list's entity rows. Buttons without a name are left out, as
    // they are not rows for an entity.
    const auto rows = [&] {
        std::vector<std::string> captions;
        for (UIObject* object : editor->mEntityListWindow.mChildren)
            if (auto* button = dynamic_cast<UIButton*>(object); button && !button->mName.empty())
                captions.push_back(button->getText());
        return captions;
    };
    EXPECT_EQ(rows(), std::vector<std::string>{"Box " + std::to_string(editor->mEntities.at(0)->id)});

    // The load replaced the entities, so the pointer from the placing is stale and is fetched
    // again.
    box = editor->mEntities.at(0);
    box->position = Vector2(300.0f, 0.0f);
    // Gives the history one step, so there is something for the failed load to lose.
    editor->pushUndo({box}, UndoModified);
    editor->mLoadNameBox->setText("missing");
    editor->mLoadAskTime = editor->mClock;
    editor->onLoadClicked(released(load));
    EXPECT_EQ(status(), "Failed to load assets/data/levels/missing.arc");
    EXPECT_EQ(editor->mUndoList.size(), 1u) << "the level stays, and its history with it";
    EXPECT_EQ(editor->mSaveNameBox->getText(), "listed");
}

TEST_F(EditorFixture, PlayTestAndF11BackKeepTheLevelItsHistoryAndItsFile) {
    ASSERT_TRUE(editor->loadLevel("assets/data/levels/001.arc"));
    frame();
    // With the history empty, the placing of the box is the one step in it, which the Ctrl+Z at
    // the end takes back.
    editor->mUndoList.clear();
    placeArchetype("Box", Vector2(640.0f, 640.0f));
    const std::size_t count = editor->mEntities.size();
    // Makes sure a real level was loaded: with few or no entities the later comparisons would
    // prove little.
    ASSERT_GT(count, 10u);
    ASSERT_TRUE(editor->saveLevel("mine"));
    const std::string saved = gameFile("assets/data/levels/mine.arc");
    editor->mSaveNameBox->setText("mine");
    engine.mEditorAllowed = true;
    UIButton* play = child<UIButton>(editor->mGlobalMenuWindow, "PlayBtn");
    // Played twice, since the first return has to leave the editor in a state from which it can
    // play and come back again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        editor->mPlayAskTime = editor->mClock;
        editor->onPlayClicked(released(play));
        frame();
        ASSERT_NE(editor->mPlayScene, nullptr);
        ASSERT_EQ(engine.mCurrentScene, editor->mPlayScene);
        // The level is handed to the play-test through a file of its own, so neither mine.arc nor
        // the name in the save box is touched.
        EXPECT_EQ(editor->mPlayScene->mName, "tmp.arc");
        ASSERT_NE(editor->mPlayScene->mPlayer, nullptr);
        // A move in the play-test changes the played entities. If they were the editor's own, the
        // text saved below would no longer equal the first.
        testkit::pressKey(vk::Right);
        frame();
        testkit::releaseKey(vk::Right);
        for (int i = 0; i < 20; ++i)
            frame();
        // F11 acts on its release, as the buttons do.
        engine.onInput(Event::makeKey(vk::F1 + 10, KeyReleased));  // F11, as the engine hears it
        frame();
        ASSERT_EQ(engine.mCurrentScene, editor.get());
        // Back to the level being edited, with its history; Save writes it, not an empty scene.
        EXPECT_EQ(editor->mEntities.size(), count);
        EXPECT_TRUE(editor->mEditedScene->mEntities.empty()) << "the played entities stay the play-test's";
        EXPECT_EQ(editor->mUndoList.size(), 1u);
        chord(vk::Control, 'S');
        EXPECT_EQ(status(), "mine saved.");
        EXPECT_EQ(gameFile("assets/data/levels/mine.arc"), saved);
    }
    // The history is not merely counted but still works: undoing the placing leaves one entity
    // fewer.
    chord(vk::Control, 'Z');
    EXPECT_EQ(editor->mEntities.size(), count - 1);
    // The file was written before the undo, so it still has the box and gives the full count.
    ASSERT_TRUE(editor->loadLevel("assets/data/levels/tmp.arc"));
    frame();
    EXPECT_EQ(editor->mEntities.size(), count) << "tmp still holds the level as it was played";
}

TEST_F(EditorFixture, AnEmptyLevelGoesOverALevelFileOnlyWhenSavedTwice) {
    placeArchetype("Box", Vector2());
    ASSERT_TRUE(editor->saveLevel("mine"));
    const std::string saved = gameFile("assets/data/levels/mine.arc");
    // Leaves an empty level in the editor while the file of that name still has the box.
    editor->clearLevel();
    EXPECT_FALSE(editor->saveLevel("mine"));
    EXPECT_EQ(status(), "The level is empty and mine exists: save again to empty it");
    EXPECT_EQ(gameFile("assets/data/levels/mine.arc"), saved);
    // 360 frames of 1/60 s are 6 s, long enough for the first request to lapse.
    for (int i = 0; i < 6 * 60; ++i)
        frame();
    EXPECT_FALSE(editor->saveLevel("mine")) << "a second save long after asks again";
    EXPECT_EQ(gameFile("assets/data/levels/mine.arc"), saved);
    // Follows the second request directly, so it confirms and the file is overwritten with the
    // empty level.
    EXPECT_TRUE(editor->saveLevel("mine"));
    EXPECT_NE(gameFile("assets/data/levels/mine.arc"), saved);
    EXPECT_TRUE(editor->saveLevel("fresh")) << "a name without a file is written at once";
}

TEST_F(EditorFixture, PlayLvlRefusesALevelWithoutAPlayerOrAGoal) {
    UIButton* play = child<UIButton>(editor->mGlobalMenuWindow, "PlayBtn");
    // The player is looked for first: the empty level lacks both but is told of the player. Each
    // of the others lacks just one of the two.
    const struct {
        std::vector<const char*> archetypes;
        const char* message;
    } cases[] = {
        {{}, "Not played: the level needs a player"},
        {{"Goal", "Box"}, "Not played: the level needs a player"},
        {{"Player", "Box"}, "Not played: the level needs a goal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        editor->clearLevel();
        float x = 0.0f;
        // x grows by 64 before each placing, so the entities stand at 64 and 128 and not on top of
        // each other.
        for (const char* name : c.archetypes)
            placeArchetype(name, Vector2(x += 64.0f, 0.0f));
        // The question counts as already answered, so the click gets as far as the check of the
        // level.
        editor->mPlayAskTime = editor->mClock;
        editor->onPlayClicked(released(play));
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(editor->mPlayScene, nullptr);
        // A switch would take effect in a frame; one is run to show that none was left pending.
        frame();
        EXPECT_EQ(engine.mCurrentScene, editor.get());
    }
}

TEST_F(EditorFixture, F8NeverReplacesNorShadowsALibraryArchetype) {
    const DataElement* box = editor->findArchetype("Box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->findChild("graphic"), nullptr);
    // A copy by value, to compare with later whatever happens to the library's own element.
    const DataElement libraryBox = *box;
    testkit::pressKey(vk::F1 + 7);
    // The key is held for three frames, so acting on the press, on a repeat or on the release
    // would all show in the files.
    for (int i = 0; i < 3; ++i)
        frame();
    testkit::releaseKey(vk::F1 + 7);
    frame();
    EXPECT_FALSE(gameFileExists("assets/data/archetypes/Box.arc"));
    EXPECT_FALSE(gameFileExists("assets/data/archetypes/Player.arc"));
    // The next run's library still places the library's Box, graphic and all.
    Editor next;
    const DataElement* reread = next.findArchetype("Box");
    ASSERT_NE(reread, nullptr);
    ASSERT_NE(reread->findChild("graphic"), nullptr);
    EXPECT_EQ(reread->params, libraryBox.params);
}

} // namespace

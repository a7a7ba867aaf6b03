/*
 * Drives the level editor with simulated keys, mouse buttons and wheel steps, then checks the
 * state they leave: camera, selection, entity positions, layer index, undo and redo lists. Input
 * is set first and frame() lets the editor act on it, so the press, move and release of a drag are
 * kept in separate frames. A selection has two parts, the primary in mSelectedEntity and the
 * others in mSelection. Deleting and undoing destroy or replace entities, so a test that needs one
 * afterwards saves its id first and looks it up again. The last test builds its own engine and
 * settings and puts the global ones back.
 */
#include "data/DataElement.h"
#include "data/ObjectWriter.h"
#include "tests/editor/EditorKit.h"

#include <cmath>
#include <set>

namespace {

using editortest::EditorFixture;

// With cells of 64, 33 is nearer to 64 than to 0 and goes up. Ties go toward zero on both sides:
// 32 lies midway between 0 and 64 and gives 0, while -96 lies midway between -128 and -64 and
// gives -64.
TEST_F(EditorFixture, SnapToGridGoesToTheNearestCellAndHalfACellTowardZero) {
    editor->mGridWidth = editor->mGridHeight = 64;
    const struct {
        float in, out;
    } cases[] = {{31.9f, 0.0f}, {32.0f, 0.0f}, {33.0f, 64.0f}, {-40.0f, -64.0f}, {100.7f, 128.0f}, {-96.0f, -64.0f}};
    // Each value goes through once as x and once as y, with the other coordinate at 0, so both
    // axes are held to the same rule.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(editor->snapToGrid(c.in, 0.0f).x, c.out) << c.in;
        EXPECT_FLOAT_EQ(editor->snapToGrid(0.0f, c.in).y, c.out) << c.in;
    }
    // With snapping off the value comes back as it went in; with it on, 31.9 gave 0 above.
    editor->mSnapping = false;
    EXPECT_FLOAT_EQ(editor->snapToGrid(31.9f, -40.0f).x, 31.9f);
}

TEST_F(EditorFixture, WheelZoomStaysWithinItsBounds) {
    // A hundred steps are meant to run well past the limit. The equality below then asks the zoom
    // to land exactly on the bound, not merely to stop somewhere short of it.
    for (int i = 0; i < 100; ++i)
        wheel(120);
    EXPECT_FLOAT_EQ(editor->cameraZoom, editor->mMaxZoom);
    for (int i = 0; i < 100; ++i)
        wheel(-120);
    EXPECT_FLOAT_EQ(editor->cameraZoom, editor->mMinZoom);
    EXPECT_GT(editor->cameraZoom, 0.0f);
}

TEST_F(EditorFixture, ReleasingShiftCBeforeAnythingWasStoredKeepsTheView) {
    editor->cameraZoom = 1.5f;
    // C goes down before Shift, so this is not the Shift+C press that stores a view. Its release
    // then comes while Shift is held, which is the moment a stored view would be recalled.
    testkit::pressKey('C');
    frame();
    testkit::pressKey(vk::Shift);
    frame();
    testkit::releaseKey('C');
    frame();
    testkit::releaseKey(vk::Shift);
    EXPECT_FLOAT_EQ(editor->cameraZoom, 1.5f);
    // Once stored, the release brings the stored view back.
    chord(vk::Shift, 'C', false);
    // The view moves away from the stored 1.5, so that the recall below can be told from a zoom
    // that was simply left alone.
    editor->cameraZoom = 2.0f;
    testkit::pressKey(vk::Shift);
    frame();
    // C is released without a fresh press under Shift; such a press would store 2.0 over the 1.5
    // that is expected back.
    testkit::releaseKey('C');
    EXPECT_FLOAT_EQ(editor->cameraZoom, 1.5f);
    testkit::releaseKey(vk::Shift);
}

TEST_F(EditorFixture, ClickingPicksAndEmptySpaceDeselects) {
    Entity* a = place(-200.0f, 0.0f);
    click(Vector2(-200.0f, 0.0f));
    EXPECT_EQ(editor->mSelectedEntity, a);
    click(Vector2(200.0f, 150.0f));
    EXPECT_EQ(editor->mSelectedEntity, nullptr);
    // The click before emptied the selection, so a null after the next click means that a was not
    // picked, not that an older selection was cleared.
    a->mEditorLocked = true;
    click(Vector2(-200.0f, 0.0f));
    EXPECT_EQ(editor->mSelectedEntity, nullptr) << "a locked entity is never picked by a click";
}

// A click after a box moves the box's primary into mSelection and makes the clicked entity the new
// primary. The click after that only swaps the primary, so b drops out while a stays in
// mSelection.
TEST_F(EditorFixture, OnlyTheClickRightAfterAWideBoxAddsToTheSelection) {
    Entity* a = place(-200.0f, 0.0f);
    Entity* b = place(0.0f, 100.0f);
    Entity* c = place(200.0f, 0.0f);
    // A box around a alone.
    pointAtWorld(Vector2(-260.0f, -60.0f));
    // The box runs from (-260, -60) to (-150, 60). It holds a at (-200, 0) but neither b at (0,
    // 100) nor c at (200, 0).
    pressButton(1);
    frame();
    pointAtWorld(Vector2(-150.0f, 60.0f));
    frame();
    releaseButton(1);
    frame();
    ASSERT_EQ(editor->mSelectedEntity, a);
    click(b->position);
    EXPECT_EQ(editor->mSelectedEntity, b);
    EXPECT_EQ(editor->mSelection, std::vector<Entity*>{a}) << "the box's selection is extended by the click";
    click(c->position);
    EXPECT_EQ(editor->mSelectedEntity, c);
    EXPECT_EQ(editor->mSelection, std::vector<Entity*>{a}) << "b was not added: no box came before this click";
}

TEST_F(EditorFixture, BoxSelectionWorksInEveryDragDirection) {
    // A drag from the origin to each corner gives the box every combination of positive and
    // negative width and height.
    const Vector2 corners[] = {{120.0f, 120.0f}, {-120.0f, 120.0f}, {-120.0f, -120.0f}, {120.0f, -120.0f}};
    for (const Vector2 corner : corners) {
        // Each round starts from an empty level, so entities of the round before can neither be
        // hit by the box nor add to the selection.
        editor->clearLevel();
        // For the corner (120, 120) the entity to be found stands at (60, 60). The two placed
        // next, at (-60, -60) and (60, -60), would be caught if the box grew to the wrong side on
        // one or both axes.
        Entity* inside = place(corner.x * 0.5f, corner.y * 0.5f, 5.0f);
        place(-corner.x * 0.5f, -corner.y * 0.5f, 5.0f);
        place(corner.x * 0.5f, -corner.y * 0.5f, 5.0f);
        pointAtWorld(Vector2(0.0f, 0.0f));
        pressButton(1);
        frame();
        pointAtWorld(corner);
        frame();
        releaseButton(1);
        frame();
        EXPECT_EQ(editor->mSelectedEntity, inside) << corner.x << "," << corner.y;
        // A single hit becomes the primary and is not listed in mSelection as well.
        EXPECT_TRUE(editor->mSelection.empty());
    }
    // A box of 10 units is a click: nothing changes.
    Entity* before = editor->mSelectedEntity;
    // The box from (0, 0) to (10, 10) holds no entity's centre, the nearest being 60 units away on
    // both axes. Treated as a real box it would find nothing, so the kept selection shows that it
    // was passed over.
    editor->mBoxStart = Vector2();
    editor->mBoxSize = Vector2(10.0f, 10.0f);
    editor->finishBoxSelection();
    EXPECT_EQ(editor->mSelectedEntity, before);
}

TEST_F(EditorFixture, SnappedDragMovesTheSelectionByWholeCellsOnly) {
    Entity* a = place(0.0f, 0.0f);
    Entity* b = place(100.0f, 100.0f);
    // The primary and the rest are set directly. The press at (5, 0) then falls on a, which is
    // already selected, so it starts a drag of the whole group.
    editor->mSelectedEntity = a;
    editor->mSelection = {b};
    pointAtWorld(Vector2(5.0f, 0.0f));
    pressButton(1);
    frame();
    pointAtWorld(Vector2(60.0f, 0.0f));  // less than a cell: nothing, and no undo entry
    frame();
    EXPECT_FLOAT_EQ(a->position.x, 0.0f);
    EXPECT_TRUE(editor->mUndoList.empty());
    // From the press at (5, 0) the cursor has now travelled (210, 110), which holds two whole
    // cells of 100 across and one up, hence the move by (200, 100). The earlier travel of 55 was
    // over half a cell and still moved nothing, so travel is not rounded to the nearest cell as
    // snapToGrid rounds a position.
    pointAtWorld(Vector2(215.0f, 110.0f));
    frame();
    releaseButton(1);
    frame();
    EXPECT_EQ(a->position, Vector2(200.0f, 100.0f));
    EXPECT_EQ(b->position, Vector2(300.0f, 200.0f));
    // The drag moved two entities, yet it leaves a single entry, so one undo covers both.
    EXPECT_EQ(editor->mUndoList.size(), 1u);
    // The id is copied before the undo, since a and b no longer point to live entities once it has
    // replaced them.
    const std::int32_t idA = a->id;
    chord(vk::Control, 'Z');  // the moved entities are replaced by their earlier selves
    // Still two: the earlier versions take the place of the moved entities and do not join them.
    ASSERT_EQ(editor->mEntities.size(), 2u);
    ASSERT_NE(editor->findEntityById(idA), nullptr);
    EXPECT_EQ(editor->findEntityById(idA)->position, Vector2(0.0f, 0.0f));
}

TEST_F(EditorFixture, DeletedEntitiesLeaveTheSelectionSoALaterDragMovesNothing) {
    Entity* a = place(0.0f, 0.0f);
    Entity* b = place(100.0f, 0.0f);
    // Both ids are read while the entities are alive, because Delete frees them and a and b must
    // not be followed afterwards.
    const std::int32_t idA = a->id, idB = b->id;
    Entity* c = place(-300.0f, -200.0f);
    editor->mSelectedEntity = a;
    editor->mSelection = {b};
    tap(vk::Delete);
    EXPECT_EQ(editor->mSelectedEntity, nullptr);
    EXPECT_TRUE(editor->mSelection.empty());
    EXPECT_EQ(editor->mEntities, std::vector<Entity*>{c});
    // A drag over empty space afterwards touches no freed entity and moves nothing.
    pointAtWorld(Vector2(0.0f, 0.0f));
    pressButton(1);
    frame();
    pointAtWorld(Vector2(300.0f, 0.0f));
    frame();
    releaseButton(1);
    frame();
    EXPECT_EQ(c->position, Vector2(-300.0f, -200.0f));
    // One undo step per deleted entity.
    chord(vk::Control, 'Z');
    chord(vk::Control, 'Z');
    ASSERT_NE(editor->findEntityById(idA), nullptr);
    ASSERT_NE(editor->findEntityById(idB), nullptr);
    EXPECT_EQ(editor->findEntityById(idB)->position, Vector2(100.0f, 0.0f));
}

TEST_F(EditorFixture, LayerStepDownStopsAtTheFrontLayer) {
    Entity* a = place(0.0f, 0.0f);
    editor->mSelectedEntity = a;
    // With Ctrl held the wheel steps the selected entity's layer.
    testkit::pressKey(vk::Control);
    frame();
    wheel(120);
    EXPECT_EQ(a->layer, 1u);
    wheel(-120);
    // The first step down goes from 1 to 0, and this second one must do nothing. The layer is
    // compared as an unsigned number, and taking 1 from an unsigned 0 would wrap round to a huge
    // layer.
    wheel(-120);
    testkit::releaseKey(vk::Control);
    EXPECT_EQ(a->layer, 0u);
    // The index must follow the layer: a is filed under layer 0 exactly once, so the step that did
    // nothing neither lost it nor filed it twice.
    EXPECT_EQ(editor->mLayerIndex[0], std::vector<Entity*>{a});
}

TEST_F(EditorFixture, LockToggleAndLockedPrimaryIsNotDragged) {
    Entity* a = place(0.0f, 0.0f);
    Entity* b = place(100.0f, 0.0f);
    editor->mSelectedEntity = a;
    editor->mSelection = {b};
    // Locked while the press that keeps the selection is held.
    pointAtWorld(Vector2(0.0f, 0.0f));
    // The press comes before the lock, because a click does not pick a locked entity and the drag
    // needs the group to stay selected.
    pressButton(1);
    frame();
    tap('L');
    EXPECT_TRUE(a->mEditorLocked);
    EXPECT_TRUE(b->mEditorLocked);
    // Only b is unlocked again, so the drag of 100 units starts with a locked primary and one free
    // entity. The lock counts for each entity by itself: a stays at 0 while b goes from 100 to
    // 200.
    b->mEditorLocked = false;
    pointAtWorld(Vector2(100.0f, 0.0f));
    frame();
    releaseButton(1);
    frame();
    EXPECT_EQ(a->position, Vector2(0.0f, 0.0f));
    EXPECT_EQ(b->position, Vector2(200.0f, 0.0f));
}

TEST_F(EditorFixture, UndoDepthKeepsTheNewestEntries) {
    editor->mUndoBufferSize = 3;
    std::vector<Entity*> entities;
    for (int i = 0; i < 4; ++i)
        entities.push_back(place(100.0f * static_cast<float>(i), 0.0f));
    for (Entity* entity : entities)
        editor->pushUndo({entity}, UndoModified);
    ASSERT_EQ(editor->mUndoList.size(), 3u);
    // New entries go in at the back and the oldest leaves at the front. After four pushes at a
    // depth of 3 the entry for entities[0] is gone, and the front snapshot carries the id of
    // entities[1].
    EXPECT_EQ(editor->mUndoList.front().snapshot.children.front()->getParam("id", ""),
              std::to_string(entities[1]->id));
    editor->mUndoList.clear();
    // A depth of 0 still keeps one entry: after two pushes the list holds one, not none and not
    // two.
    editor->mUndoBufferSize = 0;
    editor->pushUndo({entities[1]}, UndoModified);
    editor->pushUndo({entities[0]}, UndoModified);
    EXPECT_EQ(editor->mUndoList.size(), 1u);
}

TEST_F(EditorFixture, ABoxDeleteOfMoreThanTheUndoDepthComesBackWithOneUndo) {
    // The test proves something only while the depth is below the 54 entities placed. With one
    // entry for each entity, the oldest would then be dropped and could not come back.
    ASSERT_LT(editor->mUndoBufferSize, 54u);
    std::set<std::int32_t> ids;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 9; ++column)
            ids.insert(placeArchetype("Box", Vector2(100.0f * column - 400.0f, 100.0f * row))->id);
    // Cleared so that the count after the delete is that of the delete alone, whatever placing the
    // boxes recorded.
    editor->mUndoList.clear();
    // Box-selected with Ctrl from corner to corner, zoomed out so that no window covers them.
    editor->cameraZoom = 0.5f;
    testkit::pressKey(vk::Control);
    frame();
    // The boxes' centres run from (-400, 0) to (400, 500), and the drag passes the outer ones by
    // 50 units on each side.
    pointAtWorld(Vector2(-450.0f, -50.0f));
    pressButton(1);
    frame();
    pointAtWorld(Vector2(450.0f, 550.0f));
    frame();
    releaseButton(1);
    frame();
    testkit::releaseKey(vk::Control);
    frame();
    ASSERT_NE(editor->mSelectedEntity, nullptr);
    // One of the 54 is the primary, which leaves 53 in mSelection.
    ASSERT_EQ(editor->mSelection.size(), 53u);
    tap(vk::Delete);
    ASSERT_TRUE(editor->mEntities.empty());
    EXPECT_EQ(editor->mUndoList.size(), 1u) << "one designer action, one step";
    chord(vk::Control, 'Z');
    // Compared as sets of ids, so the order in which the undo brings the entities back does not
    // matter.
    std::set<std::int32_t> back;
    for (Entity* entity : editor->mEntities)
        back.insert(entity->id);
    EXPECT_EQ(back, ids);
    // The second round trip checks that the entries which undo and redo make for each other also
    // cover all 54 entities.
    chord(vk::Control, 'Y');
    EXPECT_TRUE(editor->mEntities.empty());
    chord(vk::Control, 'Z');
    EXPECT_EQ(editor->mEntities.size(), 54u);
}

TEST_F(EditorFixture, SpawnUndoRedoKeepsTheIdAndTheArchetypeLink) {
    DataElement* crate = editor->mArchetypeLibrary.createChild();
    Entity prototype;
    // Fills the library element with a plain Entity's properties under the type name Crate, which
    // gives the spawn an archetype to read.
    serializeObject(*crate, prototype.getProperties(), prototype, "Crate");
    Entity* made = editor->spawnFromArchetype(*crate, false, false);
    ASSERT_NE(made, nullptr);
    const std::int32_t id = made->id;
    EXPECT_EQ(editor->archetypeFor(id), crate);

    chord(vk::Control, 'Z');
    EXPECT_EQ(editor->findEntityById(id), nullptr);
    ASSERT_EQ(editor->mRedoList.size(), 1u);
    // Undoing a spawn deletes the entity, so the redo entry is of the deleted kind: redoing it
    // means bringing a deleted entity back.
    EXPECT_EQ(editor->mRedoList.front().kind, UndoDeleted);

    chord(vk::Control, 'Y');
    Entity* back = editor->findEntityById(id);
    ASSERT_NE(back, nullptr);
    // The link must lead to the library's own element again, not to a copy of it made for the
    // undo.
    EXPECT_EQ(editor->archetypeFor(id), crate);
    // Only the entity's own id is linked: the id the re-creation drew on the way keeps none,
    // so nothing points into the snapshot the redo destroyed.
    EXPECT_EQ(editor->mArchetypeLinks.size(), 1u);
    // Written with its archetype's name while the editor is current.
    EXPECT_EQ(getTypeName(back), "Crate");

    chord(vk::Control, 'Z');
    EXPECT_EQ(editor->findEntityById(id), nullptr);
}

TEST_F(EditorFixture, CutOfThreeThenPasteAtTheViewCentre) {
    Entity* a = place(0.0f, 0.0f);
    Entity* b = place(100.0f, 0.0f);
    Entity* c = place(200.0f, 0.0f);
    const std::int32_t idA = a->id;
    editor->mSelectedEntity = a;
    editor->mSelection = {b, c};
    chord(vk::Control, 'X');
    EXPECT_TRUE(editor->mEntities.empty());
    EXPECT_EQ(editor->mUndoList.size(), 1u) << "a cut is one step";
    ASSERT_NE(editor->mClipboard, nullptr);
    // The clipboard holds the primary alone, so of the three cut entities only a is pasted below,
    // while the undo entry covers all three.
    EXPECT_EQ(editor->mClipboard->id, idA);

    // The paste goes to the camera's position snapped to the grid: (130, -20) becomes (100, 0).
    // Both pastes land on the same cell, and each gets a new id.
    editor->cameraPos = Vector2(130.0f, -20.0f);
    chord(vk::Control, 'V');
    chord(vk::Control, 'V');
    ASSERT_EQ(editor->mEntities.size(), 2u);
    EXPECT_EQ(editor->mEntities[0]->position, Vector2(100.0f, 0.0f));
    EXPECT_EQ(editor->mEntities[1]->position, Vector2(100.0f, 0.0f));
    EXPECT_NE(editor->mEntities[0]->id, editor->mEntities[1]->id);
    EXPECT_NE(editor->mEntities[0]->id, idA);
    // The cut and the two pastes make three entries, which is why three undos below lead back to
    // the start.
    EXPECT_EQ(editor->mUndoList.size(), 3u);
    EXPECT_TRUE(editor->mRedoList.empty());
    for (int i = 0; i < 3; ++i)
        chord(vk::Control, 'Z');
    EXPECT_EQ(editor->mEntities.size(), 3u) << "the pastes undone, the three cut entities back";
}

TEST_F(EditorFixture, TypingInATextBoxLeavesTheLevelKeysAlone) {
    Entity* a = place(0.0f, 0.0f);
    UITextBox* box = editor->mGlobalMenuWindow.addTextBox(0.0f, 0.0f, 100.0f, 20.0f);
    // The editor learns of the focus through this subscription; its handler is what sets
    // mTextBoxFocused when the click lands in the box.
    box->subscribe(EventUITextBox, editor.get(), &Editor::onTextFocus);
    click(editor->mGlobalMenuWindow.position);
    ASSERT_TRUE(editor->mTextBoxFocused);
    // Selected after the click, so that the click cannot change it. Delete then has an entity it
    // would remove if the key still reached the level.
    editor->mSelectedEntity = a;
    tap(vk::Delete);
    testkit::pressKey('D');
    frame();
    frame();
    testkit::releaseKey('D');
    EXPECT_EQ(editor->mEntities.size(), 1u);
    EXPECT_EQ(editor->cameraPos, Vector2());
    // The label is the text followed by the caret, so a lone bar means empty. The D key itself
    // types nothing; the letter arrives through onChar.
    EXPECT_EQ(box->labelText(), "|");
    gInput.onChar('D');
    EXPECT_EQ(box->labelText(), "D|");
}

TEST_F(EditorFixture, LeavingAndEnteringSubscribesEachHandlerOnce) {
    Scene other;
    enter(other);
    EXPECT_EQ(gInput.handlerCount(EventKey, editor.get()), 0);
    EXPECT_EQ(gInput.handlerCount(EventMouseWheel, editor.get()), 0);
    // The editor is entered twice more with an exit between. If leaving did not unsubscribe, or
    // entering subscribed again on top, the counts below would be above 1.
    enter(*editor);
    enter(other);
    enter(*editor);
    EXPECT_EQ(gInput.handlerCount(EventKey, editor.get()), 1);
    EXPECT_EQ(gInput.handlerCount(EventMouseWheel, editor.get()), 1);
}

} // namespace

namespace {

TEST_F(EditorFixture, ImportingASceneCopiesItsEntitiesWithoutStoppingThemTwice) {
    std::vector<std::string> log;
    Scene source;
    source.maxLayer = 130;
    auto* box = new testkit::RecordingEntity(log, "box");
    box->position = Vector2(100.0f, 200.0f);
    box->layer = 125;
    source.mEntities.push_back(box);
    // The log must still be empty after this call, so the import itself runs none of the entity's
    // recorded calls.
    editor->openScene(&source);
    EXPECT_TRUE(log.empty()) << "the switch to the editor runs the scene's exit, not the import";
    frame();
    ASSERT_EQ(editor->mEntities.size(), 1u);
    Entity* copy = editor->mEntities.front();
    EXPECT_NE(copy, box);
    EXPECT_EQ(copy->id, box->id);
    EXPECT_EQ(copy->position, box->position);
    EXPECT_GE(editor->maxLayer, 130u) << "layers above the editor's own are drawn too";
    // The import copies and leaves the source's entity alive, as the comparisons above rely on, so
    // it is freed here.
    delete box;
}

TEST(EditorSettings, AGridSizeOfZeroOrMissingNeitherDividesByZeroNorBreaksSnapping) {
    testkit::TempDir folder;
    DataElement document;
    for (const char* key : {"Editor_GridWidth", "Editor_GridHeight", "Editor_MinZoom", "Editor_MaxZoom"}) {
        DataElement* entry = document.createChild();
        entry->name = key;
        entry->setParam("value", "0");
    }
    // An offset of 70 is given beside a width of 0, and whatever width the editor settles on, the
    // offset must end up below it.
    DataElement* offset = document.createChild();
    offset->name = "Editor_GridOffsetX";
    offset->setParam("value", "70");
    ASSERT_TRUE(document.saveFile(folder.file("zero.arc"), false));
    Engine engine;
    Engine* previous = gEngine;
    // zero.arc is found through the current engine's game folder, so the local engine has to be
    // current before the settings are loaded.
    gEngine = &engine;
    engine.mGameDir = folder.path() + "/";
    ASSERT_TRUE(loadGlobalData("zero.arc"));
    {
        // The editor takes its settings when it is built, so it comes after the load. The block
        // ends its life while the local engine is still current and before the settings change
        // again.
        Editor editor;
        EXPECT_GT(editor.mGridWidth, 0u);
        EXPECT_GT(editor.mGridHeight, 0u);
        EXPECT_LT(editor.mGridOffsetX, editor.mGridWidth);
        const Vector2 snapped = editor.snapToGrid(70.0f, -70.0f);
        // Dividing a float by zero gives infinity or NaN and does not stop the program, so the
        // result is checked for being finite.
        EXPECT_TRUE(std::isfinite(snapped.x) && std::isfinite(snapped.y));
        EXPECT_GT(editor.mMinZoom, 0.0f) << "a zoom of 0 would divide the cursor's position";
    }
    // The game's own values again for the tests that follow.
    engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    EXPECT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    // The local engine dies at the end of this test, so the global pointer has to leave it first.
    gEngine = previous;
}

} // namespace

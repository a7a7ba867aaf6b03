// The editor's panels: the properties rows and their text forms, the palette's pages, the
// entity list, the scene settings and the text-box focus that keeps typing off the level.
#include "EditorKit.h"

#include "core/Window.h"
#include "data/ObjectWriter.h"
#include "graphics/FontTexture.h"
#include "gameplay/level/GridScene.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>

using editortest::EditorFixture;

namespace {

// A box's commit with Enter, as the box announces it.
void commit(UITextBox& box, const std::string& text) {
    // setText puts the whole text in at once, so no characters pass through the input. The Enter
    // that follows goes straight to the box's onKey as a key release, so a caller sees the result
    // of the commit without running a frame.
    box.setText(text);
    box.focus();
    Event enter(EventKey);
    enter.key.code = vk::Enter;
    enter.key.status = KeyReleased;
    box.onKey(enter);
}

// A bare Entity is enough here, because setPropertyFromString and cutDecimals work without an
// editor. The layer entry is searched for by name in the entity's own property table, and the
// ASSERT stops the test before a missing entry could be dereferenced.
TEST(EditorTextForms, NumbersShowAndReadAsThePanelWritesThem) {
    Entity entity;
    const PropertyTable& table = entity.getProperties();
    const PropertyEntry* layer = nullptr;
    for (const PropertyEntry& entry : table)
        if (std::string(entry.name) == "layer")
            layer = &entry;
    ASSERT_NE(layer, nullptr);
    const struct {
        const char* text;
        bool reads;
        std::uint32_t value;
    } unsignedCases[] = {{"12", true, 12},       {"  7abc", true, 7},  {"-1", true, 4294967295u},
                         {"abc", false, 0},      {"", false, 0},       {"99999999999", false, 0}};
    // Leading blanks are skipped and trailing letters ignored, so "  7abc" reads as 7. "-1" wraps
    // to the highest 32-bit value, 4294967295, while 99999999999 does not fit in 32 bits and is
    // refused rather than wrapped.
    for (const auto& test : unsignedCases) {
        SCOPED_TRACE(test.text);
        // Set again for each case, so that a refused text can be told from a stored one: after
        // "abc" the layer must still be 3, not 0 and not the value of the case before.
        entity.layer = 3;
        EXPECT_EQ(setPropertyFromString(entity, *layer, test.text), test.reads);
        EXPECT_EQ(entity.layer, test.reads ? test.value : 3u);
    }
    const struct {
        float value;
        int places;
        const char* text;
    } cuts[] = {{12.345678f, 2, "12.34"}, {1.0f, 2, "1.00"}, {0.5f, 1, "0.5"}, {-3.25f, 1, "-3.2"}};
    // The digits are cut off, not rounded: 12.345678 at two places gives 12.34 where rounding
    // would give 12.35. A negative value is cut towards zero, so -3.25 at one place gives -3.2.
    for (const auto& test : cuts)
        EXPECT_EQ(cutDecimals(test.value, test.places), test.text);
}

TEST_F(EditorFixture, PropertyRowsShowTheirValuesAndWriteBackWithUndo) {
    Entity* box = placeArchetype("Box", Vector2(100.0f, 0.0f));
    ASSERT_NE(box, nullptr);
    // The position is written before selectEntity, because selecting is what fills the rows. The
    // long fraction lets the test tell the member's full value from the shortened text of its row.
    box->position = Vector2(12.345678f, 1.0f);
    editor->selectEntity(box);
    UIWindow& panel = editor->mObjPropertiesWindow;
    ASSERT_NE(child<UITextBox>(panel, "position.x"), nullptr);
    EXPECT_EQ(child<UITextBox>(panel, "position.x")->getText(), "12.34");
    EXPECT_EQ(child<UITextBox>(panel, "position.y")->getText(), "1.00");
    EXPECT_EQ(child<UITextBox>(panel, "layer")->getText(), "1");
    EXPECT_EQ(editor->mArchetypeNameBox->getText(), "Box");
    EXPECT_EQ(child<UITextBox>(panel, "pushSnd.volume"), nullptr) << "a class's own rows start on page 1";

    // Page 1: the box's own rows, its sounds' rows prefixed by the member's name.
    editor->onPropertyPage(released(child<UIButton>(panel, "Next")));
    frame();
    UITextBox* volume = child<UITextBox>(panel, "pushSnd.volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->getText(), "0.5");
    UITextBox* delay = child<UITextBox>(panel, "box_dropSnd_delay");
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->getText(), "0.15");
    // Emptied so that the count further down covers the three commits to the delay row and nothing
    // from placing the box.
    editor->mUndoList.clear();
    // After a commit the row shows the stored value written out again, not the typed text, so
    // "3.0" comes back as "3". This row drops trailing zeros, while a position row keeps two
    // decimals and shows 40.5 as "40.50".
    commit(*delay, "3.0");
    EXPECT_EQ(delay->getText(), "3");
    commit(*delay, "0.25");
    EXPECT_EQ(delay->getText(), "0.25");
    commit(*delay, "abc");
    EXPECT_EQ(delay->getText(), "0.25") << "a text that does not read keeps the value and shows it again";
    EXPECT_EQ(editor->mUndoList.size(), 3u) << "each commit is one step, even the refused one";
    // Next past the last page falls back to the last page that has rows.
    for (int i = 0; i < 3; ++i)
        editor->onPropertyPage(released(child<UIButton>(panel, "Next")));
    frame();
    EXPECT_EQ(editor->mPropertyPage, 1);
    // The page is set by hand, so the rows must be rebuilt to match it. The rebuild deletes the
    // old boxes, so volume and delay must not be used after this, and position.x has to be looked
    // up afresh.
    editor->mPropertyPage = 0;
    editor->refreshObjectProperties();

    // A component: a bad text keeps the value (it stored 0) and the edit is undoable.
    UITextBox* x = child<UITextBox>(panel, "position.x");
    editor->mUndoList.clear();
    commit(*x, "40.5");
    EXPECT_FLOAT_EQ(box->position.x, 40.5f);
    EXPECT_EQ(x->getText(), "40.50");
    // The box is looked up by name again instead of reusing x, so the test does not depend on the
    // first commit having left the same widget in place.
    commit(*child<UITextBox>(panel, "position.x"), "left");
    EXPECT_FLOAT_EQ(box->position.x, 40.5f);
    // The one step belongs to the commit of 40.5. A refused text in a component row adds no step,
    // unlike the refused "abc" in the delay row above, which was counted.
    EXPECT_EQ(editor->mUndoList.size(), 1u);
    editor->undo();
    // The entity is fetched from the level again after the undo, and the test goes on with this
    // pointer instead of box, so it holds even if the undo puts a new object in place of the old
    // one.
    Entity* back = editor->mEntities.back();
    // Undo brings back the full 12.345678. Had the step been recorded from the row's text, the
    // value would come back as 12.34.
    EXPECT_FLOAT_EQ(back->position.x, 12.345678f);

    // A truth value: the radio writes the member and is undoable too.
    editor->selectEntity(back);
    editor->mUndoList.clear();
    UIRadioButton* visibleNo = nullptr;
    for (UIObject* object : panel.mChildren)
        if (auto* radio = dynamic_cast<UIRadioButton*>(object); radio && radio->getGroup() == "isVisible" &&
                                                                 radio->getValue() == "0")
            visibleNo = radio;
    ASSERT_NE(visibleNo, nullptr);
    // The radio with value "0" in the group "isVisible" stands for false. The handler is called
    // directly with the event a selection would send, so no pointer or frame is involved.
    editor->onBoolPropertyRadio(radioSelected(visibleNo));
    EXPECT_FALSE(back->isVisible);
    EXPECT_EQ(editor->mUndoList.size(), 1u);
}

TEST_F(EditorFixture, ALayerAboveTheHighestIsFiledAndStoredAlike) {
    Entity* box = placeArchetype("Box", Vector2());
    editor->maxLayer = 5;
    editor->selectEntity(box);
    // With maxLayer at 5, the 7 is lowered to 5. The same lowered number must reach three places:
    // the entity's member, the text of the row, and the layer index in which the entity is filed.
    commit(*child<UITextBox>(editor->mObjPropertiesWindow, "layer"), "7");
    EXPECT_EQ(box->layer, 5u);
    EXPECT_EQ(child<UITextBox>(editor->mObjPropertiesWindow, "layer")->getText(), "5");
    // An ASSERT, because the next line reads the first element and an empty layer would have none.
    ASSERT_EQ(editor->mLayerIndex[5].size(), 1u);
    EXPECT_EQ(editor->mLayerIndex[5][0], box);
}

TEST_F(EditorFixture, PaletteShows36APageAndPagesOnlyWhereThereAreMore) {
    // Fills the library up to 40 entries, which gives one full page of 36 and a second page of 4.
    // The numbers below hold as long as the game's own library has no more than 40 archetypes.
    while (editor->mArchetypeLibrary.children.size() < 40) {
        DataElement* copy = editor->mArchetypeLibrary.createChild();
        *copy = *editor->findArchetype("Wall");
        // The name is set after the copy, since the assignment brings Wall's name with it. The
        // library's size grows with each child, so the number keeps the names distinct, and
        // findArchetype can tell the copies apart.
        copy->name = "Wall" + std::to_string(editor->mArchetypeLibrary.children.size());
    }
    editor->buildEntityMenu();
    // A button counts as a palette entry when its name is that of an archetype in the library,
    // which leaves out Next and Previous in the same window.
    const auto paletteButtons = [&]() {
        int count = 0;
        for (UIObject* object : editor->mEntityMenuWindow.mChildren)
            if (auto* button = dynamic_cast<UIButton*>(object); button && editor->findArchetype(button->mName))
                ++count;
        return count;
    };
    EXPECT_EQ(paletteButtons(), 36);
    for (UIObject* object : editor->mEntityMenuWindow.mChildren) {
        auto* button = dynamic_cast<UIButton*>(object);
        if (button && editor->findArchetype(button->mName)) {
            // A widget's position is its centre measured from the window's centre, and mSize is
            // half its extent. The sum is therefore how far its outer edge reaches sideways, on
            // whichever side it lies.
            EXPECT_LE(std::fabs(button->mPosition.x) + button->mSize.x, editor->mEntityMenuWindow.mSize.x)
                << button->mName << " lies inside the window";
        }
    }
    // The paging button is looked up on each call rather than kept, so no pointer is carried from
    // one page to the next.
    const auto page = [&](const char* name) {
        editor->onEntityMenuPage(released(child<UIButton>(editor->mEntityMenuWindow, name)));
        frame();
    };
    page("Next");
    EXPECT_EQ(paletteButtons(), 4);
    page("Next");
    // A second Next changes nothing: the page after 36 would start at 72, past the 40 entries.
    // Previous at the first page stays at 0 in the same way.
    EXPECT_EQ(editor->mPaletteStart, 36);
    page("Previous");
    EXPECT_EQ(paletteButtons(), 36);
    page("Previous");
    EXPECT_EQ(editor->mPaletteStart, 0);

    // A palette button places its archetype at the view's centre and makes it current.
    UIButton* wall = child<UIButton>(editor->mEntityMenuWindow, "Wall");
    editor->onArchetypeButton(released(wall));
    ASSERT_EQ(editor->mEntities.size(), 1u);
    EXPECT_EQ(editor->mCurrentArchetype, editor->findArchetype("Wall"));
    // Code 2 is the right button. The count stays at 1, so the press placed no second entity.
    editor->onArchetypeButton(released(wall, 2));
    EXPECT_EQ(editor->mEntities.size(), 1u) << "the right button only picks";
}

TEST_F(EditorFixture, EntityListCaptionsSelectionAndShiftRules) {
    Entity* a = placeArchetype("Box", Vector2(0.0f, 0.0f));
    Entity* b = placeArchetype("Wall", Vector2(100.0f, 0.0f));
    Entity* c = place(200.0f, 0.0f);
    EXPECT_EQ(editor->entityListCaption(*a), "Box " + std::to_string(a->id));
    // An entity placed without an archetype has no archetype name to show, so its caption falls
    // back to its class, followed by the id.
    EXPECT_EQ(editor->entityListCaption(*c), "class Entity " + std::to_string(c->id));
    editor->mEntityListWindow.isVisible = true;
    editor->refreshEntityList();
    // The rows are named by entity id, which stays unique when several entities come from the same
    // archetype.
    UIButton* rowA = child<UIButton>(editor->mEntityListWindow, std::to_string(a->id));
    UIButton* rowB = child<UIButton>(editor->mEntityListWindow, std::to_string(b->id));
    UIButton* rowC = child<UIButton>(editor->mEntityListWindow, std::to_string(c->id));
    ASSERT_TRUE(rowA && rowB && rowC);
    EXPECT_EQ(rowB->getText(), "Wall " + std::to_string(b->id));
    editor->onEntityListButton(released(rowA));
    EXPECT_EQ(editor->mSelectedEntity, a);
    // The event handed to onEntityListButton says nothing of modifiers, so Shift has to be held in
    // the input itself, with a frame run for it to take effect.
    testkit::pressKey(vk::Shift);
    frame();
    editor->onEntityListButton(released(rowB));
    editor->onEntityListButton(released(rowC));
    // mSelection holds the added entities without the primary one, which stays in mSelectedEntity.
    // Here a is primary and the list is b and c, in the order they were added.
    EXPECT_EQ(editor->mSelection, (std::vector<Entity*>{b, c}));
    // Shift on the primary: the last added becomes primary, and the panel shows it.
    editor->onEntityListButton(released(rowA));
    EXPECT_EQ(editor->mSelectedEntity, c);
    // c moved out of the list to become primary, so b alone is left. An entity must not stand in
    // both places.
    EXPECT_EQ(editor->mSelection, (std::vector<Entity*>{b}));
    EXPECT_EQ(child<UITextBox>(editor->mObjPropertiesWindow, "id")->getText(), std::to_string(c->id));
    testkit::releaseKey(vk::Shift);
    frame();
}

TEST_F(EditorFixture, FocusStaysWithTheBoxThatHoldsItAndLeavesWithARebuild) {
    Entity* box = placeArchetype("Box", Vector2());
    editor->selectEntity(box);
    UITextBox* name = editor->mArchetypeNameBox;
    UITextBox* save = editor->mSaveNameBox;
    // Clicking the save box while the name box types: the name box's loss must not clear the
    // flag the save box just set.
    name->focus();
    Event gained(EventUITextBox);
    gained.uiTextBox.sender = name;
    gained.uiTextBox.focused = 1;
    gained.uiTextBox.code = 1;
    editor->onTextFocus(gained);
    gained.uiTextBox.sender = save;
    editor->onTextFocus(gained);
    Event lost = gained;
    lost.uiTextBox.sender = name;
    lost.uiTextBox.focused = 0;
    // The loss arrives after the other box's gain. The handler therefore has to compare the sender
    // with the box it holds: this loss comes from name while save is held, so it must change
    // nothing.
    editor->onTextFocus(lost);
    EXPECT_TRUE(editor->mTextBoxFocused);
    EXPECT_EQ(editor->mFocusedTextBox, save);

    // A rebuild deletes the focused box: the focus goes with it.
    editor->onTextFocus([&] {
        Event event = gained;
        event.uiTextBox.sender = editor->mArchetypeNameBox;
        return event;
    }());
    // The entity stays selected through the rebuild, which is why the Delete further down has
    // something to remove.
    editor->refreshObjectProperties();
    EXPECT_FALSE(editor->mTextBoxFocused);
    EXPECT_EQ(editor->mFocusedTextBox, nullptr);
    tap(vk::Delete);
    EXPECT_TRUE(editor->mEntities.empty()) << "the level keys act again";
}

// The property panel's box of that name, focused by a click as a designer focuses it.
class PanelFixture : public EditorFixture {
protected:
    // Goes through a real pointer click, so the editor learns of the focus from the box's own
    // event. Returns null after a failed expectation when the page has no such row, so callers
    // must check the result before using it.
    UITextBox* clickBox(const std::string& name) {
        UITextBox* box = child<UITextBox>(editor->mObjPropertiesWindow, name);
        EXPECT_NE(box, nullptr) << name;
        if (!box)
            return nullptr;
        // The box's position is relative to its window, so the two are added to get the point on
        // the screen.
        clickScreen(editor->mObjPropertiesWindow.position + box->mPosition);
        EXPECT_TRUE(box->mFocused) << name;
        return box;
    }
    // Takes a screen point, with no camera involved, unlike the fixture's click, which takes a
    // world point. Press and release each get a frame of their own.
    void clickScreen(Vector2 at) {
        pointAt(at);
        pressButton(1);
        frame();
        releaseButton(1);
        frame();
    }
    // Types over the box's whole text.
    void typeOver(const std::string& text) {
        testkit::pressKey(vk::Shift);
        frame();
        // 8 is the backspace character. With Shift already held it empties the box, so the frame
        // before it must have run. The new characters follow once Shift is up, and nothing commits
        // them: the text is still being typed when the function returns.
        gInput.onChar(8);
        testkit::releaseKey(vk::Shift);
        frame();
        for (char c : text)
            gInput.onChar(c);
    }
};

TEST_F(PanelFixture, EveryClearOfThePanelTakesTheFocusOfItsBoxes) {
    const struct {
        const char* how;
        std::function<void()> clear;
    } cases[] = {
        {"Escape", [this] { tap(27); }},
        {"a press on empty level space", [this] { click(Vector2(-300.0f, 100.0f)); }},
        {"a load", [this] { editor->loadLevel("assets/data/levels/001.arc"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts from an empty level, so the entities and selection left by the case
        // before cannot affect it.
        editor->clearLevel();
        Entity* box = placeArchetype("Box", Vector2());
        editor->selectEntity(box);
        ASSERT_NE(clickBox("position.x"), nullptr);
        ASSERT_TRUE(editor->mTextBoxFocused);
        c.clear();
        frame();
        EXPECT_FALSE(editor->mTextBoxFocused);
        EXPECT_EQ(editor->mFocusedTextBox, nullptr);
        // The focus is recorded in three places: the editor's flag, the editor's pointer and the
        // text-box class's own focused box. Each has to be cleared, as one left behind would keep
        // the level keys blocked or point to a deleted box.
        EXPECT_EQ(UITextBox::focusedBox(), nullptr);
        // A drop with the freed box still held read freed memory (the sanitizer run shows it).
        editor->onFileDropped("assets/data/levels/none.arc");
        // Taken here rather than at the start of the case, because loading a level may move the
        // camera as well.
        const Vector2 view = editor->cameraPos;
        testkit::pressKey('D');
        frame();
        frame();
        testkit::releaseKey('D');
        frame();
        EXPECT_NE(editor->cameraPos, view) << "W/A/S/D pan again";
        Entity* other = placeArchetype("Wall", Vector2(64.0f, 0.0f));
        editor->selectEntity(other);
        // Counted at run time because the cases differ: after the load the level's own entities
        // are there too.
        const std::size_t count = editor->mEntities.size();
        tap(vk::Delete);
        EXPECT_EQ(editor->mEntities.size(), count - 1) << "Delete acts again";
    }
}

TEST_F(PanelFixture, SaveTakesTheValueBeingTypedWithoutEnter) {
    const struct {
        const char* how;
        std::function<void()> save;
    } cases[] = {
        {"Ctrl+S", [this] { chord(vk::Control, 'S'); }},
        {"the Save button", [this] {
             UIButton* save = child<UIButton>(editor->mGlobalMenuWindow, "SaveBtn");
             clickScreen(editor->mGlobalMenuWindow.position + save->mPosition);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        editor->clearLevel();
        // Placed at 128, so the 777 checked below can come from nothing but the typed text.
        Entity* box = placeArchetype("Box", Vector2(128.0f, 0.0f));
        editor->selectEntity(box);
        // Set before clickBox and without focusing the name box, so that position.x is the box
        // still being typed in when the save starts.
        editor->mSaveNameBox->setText("typed");
        UITextBox* x = clickBox("position.x");
        ASSERT_NE(x, nullptr);
        typeOver("777");
        // S is also one of the keys that pan the view, so the camera is compared across the save.
        const Vector2 view = editor->cameraPos;
        c.save();
        EXPECT_EQ(status(), "typed saved.");
        EXPECT_FLOAT_EQ(box->position.x, 777.0f);
        EXPECT_EQ(editor->cameraPos, view) << "Ctrl+S pans nothing";
        ASSERT_TRUE(editor->loadLevel("assets/data/levels/typed.arc"));
        frame();
        // The load replaces the level's entities, so from here the value is read from the loaded
        // entity and the old box pointer is no longer used.
        ASSERT_EQ(editor->mEntities.size(), 1u);
        EXPECT_FLOAT_EQ(editor->mEntities[0]->position.x, 777.0f) << "the file holds the typed value";
    }
}

TEST_F(PanelFixture, ARefusedSoundFileLeavesTheBoxShowingTheFileKept) {
    Entity* player = placeArchetype("Player", Vector2());
    editor->selectEntity(player);
    UITextBox* file = nullptr;
    // The sound rows may stand on a later page, so up to four pages are tried. The search ends at
    // the first page that has a row ending in ".file" with a member's name before it.
    for (int page = 0; page < 4 && !file; ++page) {
        for (UIObject* object : editor->mObjPropertiesWindow.mChildren)
            if (auto* box = dynamic_cast<UITextBox*>(object); box && box->mName.size() > 5 &&
                                                                box->mName.ends_with(".file"))
                file = box;
        if (!file) {
            ++editor->mPropertyPage;
            editor->refreshObjectProperties();
        }
    }
    ASSERT_NE(file, nullptr) << "the player has a sound row";
    const std::string kept = file->getText();
    ASSERT_NE(clickBox(file->mName), nullptr);
    // A path that climbs out of the game folder with "..", which the editor must refuse.
    typeOver("../outside.wav");
    tap(vk::Enter);
    EXPECT_EQ(status(), "Sound not changed: a file must lie inside the game folder");
    // The value and the label are checked separately: a box could hold the kept file again while
    // still showing the refused text.
    EXPECT_EQ(file->getText(), kept);
    EXPECT_EQ(file->labelText(), kept);
}

TEST_F(EditorFixture, SceneSettingsEditTheLevelAndRefuseACellSizeOfZero) {
    editor->mEditedScene->cameraZoom = 0.5f;
    editor->onSceneDataClicked(released(child<UIButton>(editor->mMenuBarWindow, "")));
    EXPECT_TRUE(editor->mSceneSettingsWindow.isVisible);
    UIWindow& settings = editor->mSceneSettingsWindow;
    UITextBox* zoom = child<UITextBox>(settings, "cameraZoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->getText(), "0");
    commit(*zoom, "0.5");
    EXPECT_EQ(zoom->getText(), "0.5");
    commit(*child<UITextBox>(settings, "worldPosOffset.x"), "75");
    EXPECT_FLOAT_EQ(editor->mEditedScene->grid.worldPosOffset.x, 75.0f);
    // The editor's offset is the scene's offset reduced to less than one cell. With cells 64 wide,
    // 75 would leave 11.
    EXPECT_EQ(editor->mGridOffsetX, 75u % editor->mGridWidth);
    commit(*child<UITextBox>(settings, "width"), "64");
    EXPECT_EQ(editor->mGridWidth, 64u);
    EXPECT_EQ(editor->mGridOverlay->scale.x, 64.0f);
    commit(*child<UITextBox>(settings, "width"), "0");
    EXPECT_EQ(editor->mGridWidth, 64u) << "a cell size of 0 would divide by zero";
    // The width is held both by the editor and by the scene's grid. A refused 0 must leave both at
    // 64 and the row must show 64 again, or the panel and the level would disagree.
    EXPECT_EQ(editor->mEditedScene->grid.width, 64u);
    EXPECT_EQ(child<UITextBox>(settings, "width")->getText(), "64");
    EXPECT_EQ(editor->snapToGrid(70.0f, 0.0f).x, 64.0f);

    // Still draggable after a rebuild.
    editor->buildSceneSettings();
    const Vector2 before = settings.position;
    // The position is the window's centre and mSize half its extent, so this point lies 4 units
    // inside a corner. The frames between the steps let the pointer, the press, the move and the
    // release be taken one after another. Moving the pointer by 30 must move the window by 30.
    pointAt(settings.position + Vector2(settings.mSize.x - 4.0f, -settings.mSize.y + 4.0f));
    frame();
    pressButton(1);
    frame();
    pointAt(settings.position + Vector2(settings.mSize.x - 4.0f + 30.0f, -settings.mSize.y + 4.0f));
    frame();
    releaseButton(1);
    frame();
    EXPECT_FLOAT_EQ(settings.position.x, before.x + 30.0f);
}

TEST_F(EditorFixture, SnapRadiosSwitchSnapping) {
    // The two radios are told apart by value: "0" is stored as off, any other value as on.
    UIRadioButton* off = nullptr;
    UIRadioButton* on = nullptr;
    for (UIObject* object : editor->mGlobalMenuWindow.mChildren)
        if (auto* radio = dynamic_cast<UIRadioButton*>(object))
            (radio->getValue() == "0" ? off : on) = radio;
    ASSERT_TRUE(off && on);
    EXPECT_TRUE(on->mSelected);
    editor->onSnapRadio(radioSelected(off));
    EXPECT_FALSE(editor->mSnapping);
    editor->onSnapRadio(radioSelected(on));
    EXPECT_TRUE(editor->mSnapping);
}

} // namespace

namespace {

// Where a widget or window lies on the 1280 x 720 screen (centre and half extents).
struct Box2 {
    Vector2 centre, half;
    bool inside(const Box2& outer) const {
        // An edge may stick out by half a unit before it counts as outside, so rounding in the
        // layout does not fail the test.
        const float slack = 0.5f;
        return centre.x - half.x >= outer.centre.x - outer.half.x - slack &&
               centre.x + half.x <= outer.centre.x + outer.half.x + slack &&
               centre.y - half.y >= outer.centre.y - outer.half.y - slack &&
               centre.y + half.y <= outer.centre.y + outer.half.y + slack;
    }
    bool overlaps(const Box2& other) const {
        // Boxes must overlap by more than half a unit, on both axes, to count. With half widths of
        // 10 each, centres 19.6 apart pass as mere neighbours, since the limit is 19.5, while
        // centres 19 apart overlap.
        const float slack = 0.5f;
        return std::fabs(centre.x - other.centre.x) < half.x + other.half.x - slack &&
               std::fabs(centre.y - other.centre.y) < half.y + other.half.y - slack;
    }
};

// Names a widget in failure messages by the caption seen on the screen. One that is neither a
// button nor a label is given by its mName.
std::string describe(const UIObject& widget) {
    if (const auto* button = dynamic_cast<const UIButton*>(&widget))
        return "button '" + button->getText() + "'";
    if (const auto* text = dynamic_cast<const UIText*>(&widget))
        return "label '" + text->getText() + "'";
    return "widget '" + widget.mName + "'";
}

} // namespace

// Every panel the editor shows, filled as a designer fills it, read back after a frame is
// drawn: each window lies on the screen, each widget in its window and clear of the others,
// each caption inside its widget at a readable size, and no caption is a member's name.
TEST_F(EditorFixture, EveryPanelFitsTheScreenAndEveryLabelItsWidget) {
    Window window;
    if (!testkit::openTestWindow(window))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    // Fonts are read from the working folder, which the game runs in; entered again with the
    // window open there, every caption is rendered with the font.
    const fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process, so Back restores it in its destructor. That
    // also covers an ASSERT that leaves the test early, which would otherwise leave later tests
    // running in this test's folder.
    fs::current_path(folder.file("game"));
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{cwd};
    // SetUp has already entered the editor, before the window was open. Leaving it for another
    // scene first gives it a fresh entry.
    Scene elsewhere;
    enter(elsewhere);
    enter(*editor);
    fs::create_directories(folder.file("game/assets/test"));
    // The sheet goes into a new folder because the temporary game's sprites folder is a link: a
    // file written there would land in the built game.
    fs::copy_file(fs::path(FERNWICK_GAME_DIR) / "assets/sprites/Box.png", folder.file("game/assets/test/Sheet.png"));
    // Positions are measured from the middle of the screen, so 1280 x 720 becomes a centre of zero
    // with half extents of 640 and 360.
    const Box2 screen{Vector2(), Vector2(640.0f, 360.0f)};
    const auto check = [&](const std::string& what) {
        editor->render();
        for (UIWindow* panel : editor->windows()) {
            if (!panel->isVisible)
                continue;
            const Box2 area{panel->position, panel->mSize};
            EXPECT_TRUE(area.inside(screen)) << what << ": a window at " << panel->position.x << "," << panel->position.y;
            // The widgets of this window already looked at, labels left out. Each new one is
            // compared with those before it, so every pair is tested once and none against itself.
            std::vector<std::pair<Box2, const UIObject*>> inputs;
            for (const UIObject* widget : panel->mChildren) {
                const auto* text = dynamic_cast<const UIText*>(widget);
                // For a label, mSize is a scale on its rendered text: a texture 100 wide at 0.5
                // has a half extent of 50. For other widgets mSize is the half extent already.
                const Box2 place{panel->position + widget->mPosition,
                                 text ? Vector2(static_cast<float>(text->mFontTexture->width) * text->mSize.x,
                                                static_cast<float>(text->mFontTexture->height) * text->mSize.y)
                                      : widget->mSize};
                const std::string where = what + ": " + describe(*widget);
                // The status line stands above the palette on purpose.
                if (text == editor->mStatusText)
                    EXPECT_TRUE(place.inside(screen)) << where;
                else
                    EXPECT_TRUE(place.inside(area)) << where << " leaves its window";
                if (text && !text->getText().empty()) {
                    EXPECT_GE(place.half.y, UIButton::kReadableHalfHeight - 0.01f) << where << " is too small to read";
                    const std::string& caption = text->getText();
                    // Refuses captions such as "mSnapping" but lets "menu" pass. The size is
                    // checked first because the second character is read, and the cast is needed
                    // because isupper is undefined for a negative char.
                    EXPECT_FALSE(caption.size() > 1 && caption[0] == 'm' && std::isupper(static_cast<unsigned char>(caption[1])))
                        << where << " is a member's name";
                }
                if (const auto* button = dynamic_cast<const UIButton*>(widget)) {
                    // Both sides are half extents, so the caption fits when its half width is no
                    // more than the button's.
                    const Vector2 label = button->labelHalfExtent();
                    EXPECT_LE(label.x, button->mSize.x) << where << "'s caption runs over it";
                    EXPECT_GE(label.y, UIButton::kReadableHalfHeight - 0.01f) << where << "'s caption is too small";
                }
                // Labels are left out of the overlap test, both as the widget tested and as one
                // tested against.
                if (text)
                    continue;
                for (const auto& [before, widgetBefore] : inputs)
                    EXPECT_FALSE(place.overlaps(before)) << where << " overlaps " << describe(*widgetBefore);
                inputs.emplace_back(place, widget);
            }
        }
    };

    // Every archetype in the properties panel, both tables, every page; the list and the palette
    // hold them all.
    editor->mEntityListWindow.isVisible = true;
    // Raised by 100 before each use, so the first archetype stands at -500 and the others follow
    // to its right.
    float x = -600.0f;
    for (const DataElement* archetype : editor->mArchetypeLibrary.children) {
        Entity* made = placeArchetype(archetype->name, Vector2(x += 100.0f, 0.0f));
        if (!made)
            continue;
        editor->selectEntity(made);
        for (PropertyMode mode : {PropertyModeEntity, PropertyModeGraphic}) {
            editor->mPropertyMode = mode;
            // Three pages are tried for each archetype and table, however few have rows, so a page
            // with little or nothing on it is checked as well.
            for (int page = 0; page < 3; ++page) {
                editor->mPropertyPage = page;
                editor->refreshObjectProperties();
                check(archetype->name + (mode == PropertyModeEntity ? " entity" : " graphic") + " page " +
                      std::to_string(page));
            }
        }
    }
    // The loop ends on the graphic table, so the panel's mode is set back before the remaining
    // panels are checked.
    editor->mPropertyMode = PropertyModeEntity;
    editor->refreshEntityList();
    // Set before the palette is built, so the check covers a palette with a current archetype.
    editor->mCurrentArchetype = editor->findArchetype("FloorTile_Mirrored");
    editor->buildEntityMenu();
    check("the palette and the entity list");

    editor->onSceneDataClicked(released(child<UIButton>(editor->mMenuBarWindow, "")));
    ASSERT_TRUE(editor->mSceneSettingsWindow.isVisible);
    check("scene data");

    editor->onAnimEditorClicked(released(child<UIButton>(editor->mMenuBarWindow, "")));
    ASSERT_TRUE(editor->mAnimEditorWindow.isVisible);
    check("the empty animation panel");
    // The path is relative to the game folder, which is here both the working folder and the
    // engine's mGameDir. The panel was checked empty first, since the drop and the new animations
    // fill it.
    editor->onFileDropped("assets/test/Sheet.png");
    frame();
    for (int i = 0; i < 3; ++i)
        editor->onAnimPanelNewAnimation(released(child<UIButton>(editor->mAnimEditorWindow, "New Anim.")));
    frame();
    check("the animation panel with three animations");
}

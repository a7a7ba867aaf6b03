// The editor's command windows: the Global Menu (level names, Load, Save, New, Play Lvl, the
// camera read-out, snapping), the Menu Bar, the Scene Settings of the edited level, the Entity
// Menu (the archetype palette, 36 a page, and the status line above it) and the Entity List.
#include "editor/Editor.h"

#include "core/Input.h"
#include "data/ValueText.h"
#include "editor/UITextBox.h"
#include "gameplay/level/GridScene.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cmath>

namespace {

// The palette page size and also the step of mPaletteStart. Four buttons a row make nine rows of
// it.
constexpr std::int32_t kPaletteSize = 36;

// The name is more than a label: the settings handlers read it back as the key of the property to
// change. Positions are centres and sizes are half extents, as in the helpers below.
UITextBox* namedBox(UIWindow& window, const char* name, float x, float y, float halfWidth, float halfHeight,
                    Vector2 labelSize) {
    UITextBox* box = window.addTextBox(x, y, halfWidth, halfHeight);
    box->mName = name;
    box->mLabel.mSize = labelSize;
    return box;
}

// Returns the button so that the caller can subscribe its handler or set a name. The caption can
// matter to a handler too: onEntityListPage tells its two buttons apart by their text.
UIButton* captioned(UIWindow& window, const char* caption, float x, float y, float halfWidth, float halfHeight,
                    Vector2 labelScale = Vector2(1.0f, 1.0f)) {
    UIButton* button = window.addButton(x, y, halfWidth, halfHeight);
    button->setText(caption);
    button->mLabelScale = labelScale;
    return button;
}

UIText* label(UIWindow& window, const std::string& text, float x, float y, float factor) {
    UIText* made = window.addText();
    made->mSize = Vector2(factor, factor);
    made->mPosition = Vector2(x, y);
    made->setText(text);
    return made;
}

// Cuts towards zero instead of rounding: 3.9 gives "3" and -3.9 gives "-3".
std::string integerPart(float value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// A hidden window keeps its rectangle, so visibility is tested as well; otherwise it would block
// clicks on what is seen in its place.
bool pointerOver(const UIWindow& window) {
    return window.isVisible && window.containsPointer();
}

} // namespace

// The window's mSize holds half extents, so x runs from -w to w: the first button, centred at
// -0.8w with half width 0.15w, covers -0.95w to -0.65w. Nothing is cleared first, unlike in
// buildGlobalMenu, so this is meant to run once per window.
void Editor::buildMenuBar() {
    UIWindow& window = mMenuBarWindow;
    const float w = window.mSize.x, h = window.mSize.y;
    // The captions grow with the buttons' width; at full size they ran into each other.
    const Vector2 caption(0.7f, 0.7f);
    // Inside the bar (they stood 5 units above its top edge).
    const float half = h - 2.0f;
    captioned(window, "Scene Data", -0.8f * w, 0.0f, 0.15f * w, half, caption)
        ->subscribe(EventUIButton, this, &Editor::onSceneDataClicked);
    captioned(window, "Anim. Editor", 5.0f - 0.5f * w, 0.0f, 0.15f * w, half, caption)
        ->subscribe(EventUIButton, this, &Editor::onAnimEditorClicked);
    captioned(window, "Entity List", 10.0f - 0.2f * w, 0.0f, 0.15f * w, half, caption)
        ->subscribe(EventUIButton, this, &Editor::onEntityListClicked);
}

// Empties the panel and builds it anew, so the pointers to the two name boxes and the camera text
// are set again here. A widget pointer kept from before the call must not be used after it.
void Editor::buildGlobalMenu() {
    UIWindow& window = mGlobalMenuWindow;
    clearPanel(window);
    const float w = window.mSize.x, h = window.mSize.y;
    // A name box and its button side by side, a gap apart (they overlapped).
    const float boxHalf = 0.725f * w, boxX = 4.0f + boxHalf - w;
    // With w = 200 the box has half width 145 and covers -196 to 94, and the button has half width
    // 48 and covers 100 to 196. That leaves 4 units at each edge and a gap of 6 between them.
    const float buttonHalf = 0.24f * w, buttonX = w - 4.0f - buttonHalf;
    mLoadNameBox = namedBox(window, "LoadTxt", boxX, h - 25.0f, boxHalf, 20.0f, Vector2(0.4f, 0.55f));
    mLoadNameBox->subscribe(EventUITextBox, this, &Editor::onTextFocus);
    UIButton* load = captioned(window, "Load", buttonX, h - 25.0f, buttonHalf, 20.0f, Vector2(1.75f, 1.0f));
    load->mName = "LoadBtn";
    load->subscribe(EventUIButton, this, &Editor::onLoadClicked);
    mSaveNameBox = namedBox(window, "SaveTxt", boxX, h - 100.0f, boxHalf, 20.0f, Vector2(0.4f, 0.55f));
    mSaveNameBox->subscribe(EventUITextBox, this, &Editor::onTextFocus);
    UIButton* save = captioned(window, "Save", buttonX, h - 100.0f, buttonHalf, 20.0f, Vector2(1.75f, 1.0f));
    save->mName = "SaveBtn";
    save->subscribe(EventUIButton, this, &Editor::onSaveClicked);
    UIButton* fresh = captioned(window, "New", 0.0f, h - 155.0f, 0.75f * w, 20.0f);
    fresh->mName = "NewBtn";
    fresh->subscribe(EventUIButton, this, &Editor::onNewClicked);
    UIButton* play = captioned(window, "Play Lvl", 0.0f, h - 205.0f, 0.75f * w, 20.0f);
    play->mName = "PlayBtn";
    play->subscribe(EventUIButton, this, &Editor::onPlayClicked);
    mCameraText = label(window, "", 0.0f, h - 250.0f, 0.35f);
    // The runs of spaces leave room for the two radio buttons placed below at x 16 and 64; a
    // changed text or size needs new positions there.
    label(window, "Snap: on      off  ", -2.0f, h - 275.0f, 0.25f);
    // The shared group name makes the two exclusive, and the value "1" or "0" is what onSnapRadio
    // reads.
    UIRadioButton* on = window.addRadioButton("1", "snapping");
    on->mPosition = Vector2(16.0f, h - 275.0f);
    on->subscribe(EventUIRadioButton, this, &Editor::onSnapRadio);
    UIRadioButton* off = window.addRadioButton("0", "snapping");
    off->mPosition = Vector2(64.0f, h - 275.0f);
    off->subscribe(EventUIRadioButton, this, &Editor::onSnapRadio);
    (mSnapping ? on : off)->select();
}

void Editor::buildSceneSettings() {
    if (!mEditedScene)
        return;
    UIWindow& window = mSceneSettingsWindow;
    // Only the widgets go: stopping the window as well withdrew its drag, so it could no longer
    // be moved after its first rebuild.
    clearPanel(window);
    const float w = window.mSize.x, h = window.mSize.y;
    const float y = 0.9f * h;
    const Vector2 boxLabel(0.35f, 0.35f);
    // Each box gets two handlers: the given one writes the value, and onTextFocus tracks which box
    // has the keyboard. A box without the second would let typed keys reach the level.
    const auto box = [&](const char* name, const std::string& text, float x, float at, float halfWidth,
                         void (Editor::*handler)(Event)) {
        UITextBox* made = namedBox(window, name, x, at, halfWidth, 15.0f, boxLabel);
        made->setText(text);
        made->subscribe(EventUITextBox, this, handler);
        made->subscribe(EventUITextBox, this, &Editor::onTextFocus);
    };
    const Grid& grid = mEditedScene->grid;
    label(window, "Camera Position", 0.0f, y, 0.25f);
    // An ending of .x or .y sends the edit to setComponentFromBox; a name without a dot must match
    // a property's name exactly.
    box("cameraPos.x", integerPart(mEditedScene->cameraPos.x), -50.0f, y - 30.0f, 0.15f * w, &Editor::onSceneSettingEdited);
    box("cameraPos.y", integerPart(mEditedScene->cameraPos.y), 50.0f, y - 30.0f, 0.15f * w, &Editor::onSceneSettingEdited);
    captioned(window, "Revert UI Pos", -200.0f, y, 64.0f, 12.0f, Vector2(0.65f, 1.0f))
        ->subscribe(EventUIButton, this, &Editor::onRevertUiPos);
    captioned(window, "Toggle Grid", -200.0f, y - 24.0f, 64.0f, 12.0f, Vector2(0.65f, 1.0f))
        ->subscribe(EventUIButton, this, &Editor::onToggleGrid);
    label(window, "Camera Zoom", 0.0f, y - 55.0f, 0.25f);
    box("cameraZoom", integerPart(mEditedScene->cameraZoom), 0.0f, y - 80.0f, 0.25f * w, &Editor::onSceneSettingEdited);
    label(window, "Grid World Position", 0.0f, y - 105.0f, 0.25f);
    // Grid boxes have their own handler because their names are properties of the grid, not of the
    // scene, and because the editor's own grid values have to follow.
    box("worldPosOffset.x", integerPart(grid.worldPosOffset.x), -50.0f, y - 130.0f, 0.15f * w, &Editor::onGridSettingEdited);
    box("worldPosOffset.y", integerPart(grid.worldPosOffset.y), 50.0f, y - 130.0f, 0.15f * w, &Editor::onGridSettingEdited);
    label(window, "Grid Tile Dimensions", 0.0f, y - 155.0f, 0.25f);
    box("width", std::to_string(grid.width), -50.0f, y - 180.0f, 0.15f * w, &Editor::onGridSettingEdited);
    box("height", std::to_string(grid.height), 50.0f, y - 180.0f, 0.15f * w, &Editor::onGridSettingEdited);
    label(window, "Grid Col/Row Count", 0.0f, y - 205.0f, 0.25f);
    box("column", std::to_string(grid.column), -50.0f, y - 230.0f, 0.15f * w, &Editor::onGridSettingEdited);
    box("row", std::to_string(grid.row), 50.0f, y - 230.0f, 0.15f * w, &Editor::onGridSettingEdited);
}

void Editor::onTextFocus(Event event) {
    // A middle click is an archetype revert, not a focus change.
    if (event.uiTextBox.code == 4)
        return;
    UITextBox* sender = event.uiTextBox.sender;
    // Works in either order of events. If box B gains the focus before A reports its loss, A is no
    // longer mFocusedTextBox and its report is ignored; if A reports first, the flag is cleared
    // and B sets it again.
    if (event.uiTextBox.focused) {
        mTextBoxFocused = true;
        mFocusedTextBox = sender;
    } else if (sender == mFocusedTextBox) {
        // Only the box that holds the focus gives it up: a box losing it while another holds it
        // cleared the flag and left W/A/S/D and Delete acting on the level while typing.
        mTextBoxFocused = false;
        mFocusedTextBox = nullptr;
    }
}

void Editor::onSnapRadio(Event event) {
    // The button being switched off may report as well; only the one now selected decides the
    // mode.
    if (!event.uiRadioButton.selected)
        return;
    if (event.uiRadioButton.sender->getValue() == "1") {
        mSnapping = true;
        return;
    }
    mSnapping = false;
    mDragAnchor = cursorWorldPosition();
}

void Editor::onSceneDataClicked(Event event) {
    if (event.uiButton.pressed)
        return;
    mSceneSettingsWindow.isVisible = !mSceneSettingsWindow.isVisible;
    // The two panels exclude each other: a click on either menu button hides the other's window,
    // and onAnimEditorClicked does the same in reverse.
    mAnimEditorWindow.isVisible = false;
    // Built on each click, so the boxes show the scene's present values and not those from the
    // last time the window was open.
    buildSceneSettings();
}

void Editor::onAnimEditorClicked(Event event) {
    if (event.uiButton.pressed)
        return;
    mAnimEditorWindow.isVisible = !mAnimEditorWindow.isVisible;
    mSceneSettingsWindow.isVisible = false;
    buildAnimationMetadataPanel();
}

void Editor::onRevertUiPos(Event event) {
    if (event.uiButton.pressed)
        return;
    // The saved positions are matched by index, so windows() must keep the order in which they
    // were stored.
    const std::array<UIWindow*, 7> all = windows();
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->position = mSavedWindowPositions[i];
}

void Editor::onToggleGrid(Event event) {
    if (!event.uiButton.pressed)
        mGridVisible = !mGridVisible;
}

namespace {

// A ".x" or ".y" box of a Vector2 member: the float goes into that component.
void setComponentFromBox(Serializable& object, const std::string& key, UITextBox& box) {
    const PropertyTable& table = object.getProperties();
    // Drops the two characters of the ending: "cameraPos.x" becomes "cameraPos".
    const std::string name = key.substr(0, key.size() - 2);
    for (const PropertyEntry& entry : table) {
        // The kind is checked along with the name, because the write below treats the member's
        // memory as two floats.
        if (name != entry.name || entry.kind != PropertyKindVector2)
            continue;
        // Text that is no number leaves the member alone, and the box keeps what was typed.
        const std::optional<float> value = parseFloat(box.getText());
        if (!value)
            return;
        // Index 0 is x and 1 is y, which relies on Vector2 holding its two floats side by side in
        // that order.
        auto* at = static_cast<float*>(entry.member->address(object));
        at[key.back() == 'y' ? 1 : 0] = *value;
        box.setText(cutDecimals(*value, 2));
        return;
    }
}

} // namespace

// Acts when the box gives up the focus, not while the user types. Both paths change the edited
// scene directly, without an undo step.
void Editor::onSceneSettingEdited(Event event) {
    if (event.uiTextBox.focused || !mEditedScene)
        return;
    UITextBox& box = *event.uiTextBox.sender;
    const std::string key = box.mName;
    if (key.find('.') != std::string::npos) {
        setComponentFromBox(*mEditedScene, key, box);
        return;
    }
    for (const PropertyEntry& entry : mEditedScene->getProperties())
        if (key == entry.name) {
            setPropertyFromString(*mEditedScene, entry, box.getText());
            // Writes the property back into the box, so the user sees the value the scene really
            // holds after the conversion.
            showPropertyInTextBox(entry, *mEditedScene, box);
        }
}

// Keeps two copies in step: the edited scene's grid, which is saved with the level, and the
// editor's own cell size and offsets, which autoFence and the overlay use.
void Editor::onGridSettingEdited(Event event) {
    if (event.uiTextBox.focused || !mEditedScene)
        return;
    UITextBox& box = *event.uiTextBox.sender;
    const std::string key = box.mName;
    Grid& grid = mEditedScene->grid;
    // Parsed once for the zero check and for the editor's own values. Without a number those
    // values stay as they are, while an offset still goes to the scene's grid through the float
    // path.
    const std::optional<std::uint32_t> number = parseUInt32(box.getText());
    if ((key == "width" || key == "height") && (!number || *number == 0)) {
        // A cell size of 0 divided by zero in the offsets, the overlay and snapping.
        box.setText(std::to_string(key == "width" ? grid.width : grid.height));
        return;
    }
    if (key.find('.') != std::string::npos) {
        setComponentFromBox(grid, key, box);
    } else {
        for (const PropertyEntry& entry : grid.getProperties())
            if (key == entry.name) {
                setPropertyFromString(grid, entry, box.getText());
                showPropertyInTextBox(entry, grid, box);
            }
    }
    if (number) {
        // The editor needs only the shift within one cell: an offset of 70 with a width of 32
        // becomes 6. The division is possible because zero is refused as a width above.
        if (key == "worldPosOffset.x")
            mGridOffsetX = *number % mGridWidth;
        else if (key == "worldPosOffset.y")
            mGridOffsetY = *number % mGridHeight;
        else if (key == "width")
            mGridWidth = *number;
        else if (key == "height")
            mGridHeight = *number;
    }
    // The overlay is scaled to one cell, so it has to follow a new width or height; it may not
    // exist yet.
    if (mGridOverlay)
        mGridOverlay->scale = Vector2(static_cast<float>(mGridWidth), static_cast<float>(mGridHeight));
}

// Shows the slice of the archetype library that starts at mPaletteStart. The status line and the
// paging and mode buttons are children of the same window, so clearing it means they are made
// again too.
void Editor::buildEntityMenu() {
    UIWindow& window = mEntityMenuWindow;
    clearPanel(window);
    const float w = window.mSize.x, h = window.mSize.y;
    // The bottom buttons take their width from the properties window, not from this one.
    const float p = mObjPropertiesWindow.mSize.x;
    const std::int32_t count = static_cast<std::int32_t>(mArchetypeLibrary.children.size());
    // Four a row, wide enough for the library's longest names at a readable size (five a row
    // ran them over their buttons).
    constexpr float kHalfWidth = 70.0f, kStep = 150.0f, kRowStep = 28.0f;
    // The first centre lies 75 units from the left edge, which leaves 5 units beside a button of
    // half width 70.
    const float x0 = kStep * 0.5f - w;
    float x = x0, y = h - 12.0f;
    // The second limit ends a last page that is not full: with 40 archetypes and a start of 36,
    // four buttons are made.
    for (std::int32_t i = mPaletteStart; i < mPaletteStart + kPaletteSize && i < count; ++i) {
        const DataElement* archetype = mArchetypeLibrary.children[static_cast<std::size_t>(i)];
        UIButton* button = window.addButton(x, y, kHalfWidth, 12.0f);
        // onArchetypeButton looks the archetype up by this name, so it has to be the exact library
        // name.
        button->mName = archetype->name;
        button->setText(archetype->name);
        button->mHighlighted = archetype == mCurrentArchetype;
        button->subscribe(EventUIButton, this, &Editor::onArchetypeButton);
        // With w = 300 the centres are -225, -75, 75 and 225. The next would be 375, and 375 + 70
        // passes the edge, so the row ends after four.
        x += kStep;
        // A row ends at the window's own right edge (measured with the window's screen position
        // it ran past the screen's edge wherever the window did not stand near the centre).
        if (x + kHalfWidth > w) {
            x = x0;
            y -= kRowStep;
        }
    }
    // Stands 25 units above the window's top edge and starts fully transparent, so an empty line
    // does not show.
    mStatusText = label(window, "", 0.0f, h + 25.0f, 0.25f);
    mStatusText->setAlpha(0.0f);
    const auto button = [&](const char* name, const char* caption, float bx, void (Editor::*handler)(Event)) {
        UIButton* made = captioned(window, caption, bx, 16.0f - h, 0.25f * p, 12.0f);
        made->mName = name;
        made->subscribe(EventUIButton, this, handler);
    };
    // Inside the window's edges (Previous stuck out of its left one).
    const float half = 0.25f * p, inset = half + 5.0f, step = 2.0f * half + 10.0f;
    // With p = 200 half is 50, inset 55 and step 110: Previous begins 5 units inside the left edge
    // and Next follows after a gap of 10. Entity and Graphic mirror this from the right.
    button("Previous", "Previous", inset - w, &Editor::onEntityMenuPage);
    button("Next", "Next", inset + step - w, &Editor::onEntityMenuPage);
    button("entity", "Entity", w - inset, &Editor::onPropertyModeButton);
    button("graphic", "Graphic", w - inset - step, &Editor::onPropertyModeButton);
}

void Editor::onArchetypeButton(Event event) {
    if (event.uiButton.pressed)
        return;
    // Both windows can lie over the palette.
    if (pointerOver(mAnimEditorWindow) || pointerOver(mSceneSettingsWindow))
        return;
    // Looked up anew at each click instead of keeping a pointer in the button; a name no longer in
    // the library does nothing.
    DataElement* archetype = findArchetype(event.uiButton.sender->mName);
    if (!archetype)
        return;
    mCurrentArchetype = archetype;
    // The current archetype is marked on the palette.
    for (UIObject* child : mEntityMenuWindow.mChildren)
        if (auto* button = dynamic_cast<UIButton*>(child))
            button->mHighlighted = button->mName == archetype->name;
    // Any mouse button makes the archetype current. Code 1 also spawns one, and code 4, the middle
    // button, reverts its entities instead.
    if (event.uiButton.code == 1)
        spawnFromArchetype(*archetype, false, false);
    else if (event.uiButton.code == 4)
        revertAllOfArchetype(*archetype);
}

void Editor::onEntityMenuPage(Event event) {
    if (event.uiButton.pressed)
        return;
    const std::int32_t count = static_cast<std::int32_t>(mArchetypeLibrary.children.size());
    if (event.uiButton.sender->mName == "Previous") {
        // The start moves in whole pages of 36, so from any page but the first one step back
        // cannot fall below 0.
        if (mPaletteStart != 0)
            mPaletteStart -= kPaletteSize;
    } else if (mPaletteStart + kPaletteSize < count) {
        mPaletteStart += kPaletteSize;
    }
    // Only a request: rebuilding here would clear away the very button whose event is still being
    // handled.
    mPaletteRebuildRequested = true;
}

void Editor::onPropertyModeButton(Event event) {
    if (event.uiButton.pressed)
        return;
    const std::string& name = event.uiButton.sender->mName;
    if (name == "entity")
        mPropertyMode = PropertyModeEntity;
    else if (name == "graphic")
        mPropertyMode = PropertyModeGraphic;
    // The mode decides what the properties panel lists, so the panel is built again at once. That
    // is possible here because the clicked button belongs to another window.
    refreshObjectProperties();
}

namespace {

// The entity list's rows a page: 24 units each above the Prev and Next buttons.
std::int32_t entityListRows(const UIWindow& window) {
    // A half height of 210 gives (420 - 36) / 24 = 16 rows, and a part row is dropped. The minimum
    // of 1 keeps a very low window from having pages without rows.
    return std::max(1, static_cast<std::int32_t>((2.0f * window.mSize.y - 36.0f) / 24.0f));
}

// The list's Prev and Next buttons, inside the window's bottom edge (they stood half below it).
void entityListPageButtons(UIWindow& window, Editor& editor, bool handled) {
    const float w = window.mSize.x, h = window.mSize.y;
    for (const char* caption : {"Prev", "Next"}) {
        // Each button fills one half of the width less 4 units a side: Prev runs from 4 - w to -4
        // and Next from 4 to w - 4.
        const float x = (std::string(caption) == "Prev" ? -0.5f : 0.5f) * w;
        UIButton* button = captioned(window, caption, x, 14.0f - h, 0.5f * w - 4.0f, 12.0f);
        if (handled)
            button->subscribe(EventUIButton, &editor, &Editor::onEntityListPage);
    }
}

} // namespace

void Editor::buildEntityList() {
    // Placed without a handler, so they do nothing yet; refreshEntityList clears them and puts
    // working ones in their place.
    entityListPageButtons(mEntityListWindow, *this, false);
}

// The word "class" marks an entity that has no archetype link. The id at the end tells apart
// entities that share an archetype.
std::string Editor::entityListCaption(const Entity& entity) const {
    if (const DataElement* archetype = archetypeFor(entity.id))
        return archetype->name + " " + std::to_string(entity.id);
    return std::string("class ") + entity.className() + " " + std::to_string(entity.id);
}

void Editor::refreshEntityList() {
    UIWindow& window = mEntityListWindow;
    clearPanel(window);
    const float w = window.mSize.x, h = window.mSize.y;
    const std::int32_t rows = entityListRows(window);
    float y = h - 14.0f;
    const std::int32_t count = static_cast<std::int32_t>(mEntities.size());
    // With 16 rows, page 2 covers the indexes 32 to 47, cut short at the number of entities. A
    // page past the end shows only its two buttons.
    for (std::int32_t j = mEntityListPage * rows; j < (mEntityListPage + 1) * rows && j < count; ++j) {
        const Entity& entity = *mEntities[static_cast<std::size_t>(j)];
        UIButton* button = captioned(window, "", 0.0f, y, w - 4.0f, 12.0f);
        // The id is stored, not the pointer, so a row that outlives its entity leads to a failed
        // lookup and not to freed memory.
        button->mName = std::to_string(entity.id);
        button->setText(entityListCaption(entity));
        button->subscribe(EventUIButton, this, &Editor::onEntityListButton);
        y -= 24.0f;
    }
    entityListPageButtons(window, *this, true);
}

void Editor::onEntityListButton(Event event) {
    if (event.uiButton.pressed)
        return;
    const std::optional<std::int32_t> wanted = parseInt32(event.uiButton.sender->mName);
    Entity* entity = wanted ? findEntityById(*wanted) : nullptr;
    // A plain click replaces the whole selection. With Shift the code below adds or removes one
    // entity, where mSelectedEntity is the primary and mSelection holds only the others.
    if (!gInput.isHeld(vk::Shift)) {
        mSelection.clear();
        if (entity)
            selectEntity(entity);
        return;
    }
    if (!entity)
        return;
    if (entity == mSelectedEntity) {
        if (mSelection.empty()) {
            selectEntity(nullptr);
        } else {
            // The last one added takes over: with A primary and B, C selected, a Shift click on A
            // makes C primary and leaves B.
            mSelectedEntity = mSelection.back();
            mSelection.pop_back();
            // The panel shows the new primary (it went on showing the old one).
            refreshObjectProperties();
        }
    } else if (auto found = std::find(mSelection.begin(), mSelection.end(), entity); found != mSelection.end()) {
        mSelection.erase(found);
    } else if (mSelectedEntity) {
        mSelection.push_back(entity);
    } else {
        // The first entity becomes the primary, so mSelection does not fill up while there is
        // none.
        selectEntity(entity);
    }
}

void Editor::onEntityListPage(Event event) {
    const std::int32_t rows = entityListRows(mEntityListWindow);
    std::int32_t page = mEntityListPage + (event.uiButton.sender->getText() == "Prev" ? -1 : 1);
    if (page < 0)
        page = 0;
    // A page whose start lies past the entities is refused and the present one stays. With 40
    // entities and 16 rows, page 2 starts at 32 and is taken; page 3 would start at 48 and is not.
    if (static_cast<std::int32_t>(mEntities.size()) >= page * rows)
        mEntityListPage = page;
    // Requested for later, since the refresh clears the panel that holds the button being handled.
    mEntityListRefreshRequested = true;
}

void Editor::onEntityListClicked(Event event) {
    if (event.uiButton.pressed)
        return;
    mEntityListWindow.isVisible = !mEntityListWindow.isVisible;
    // While the window is hidden other code skips the refresh, so the rows can be out of date and
    // are built again when it opens.
    mEntityListRefreshRequested = true;
}

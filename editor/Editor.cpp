/*
 * Runs the level editor as a scene of its own, with seven tool windows on top. The constructor
 * reads the settings, builds the panels and loads the level scene whose settings are edited; enter
 * and exit take and give back input, sound, pausing and the archetype-name lookup. Key and mouse
 * events change the selection and the camera, while update carries out work requested through
 * flags, empties the add and remove queues and drags the selection. Render goes from the back
 * layer to the front, then draws grid, selection outlines and windows.
 */
#include "editor/Editor.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "editor/UITextBox.h"
#include "gameplay/level/GridScene.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kKeyF2 = vk::F1 + 1, kKeyF3 = vk::F1 + 2, kKeyF4 = vk::F1 + 3, kKeyF5 = vk::F1 + 4,
              kKeyF6 = vk::F1 + 5, kKeyF8 = vk::F1 + 7, kKeyF12 = vk::F1 + 11;
constexpr int kKeyEscape = 27;

std::uint32_t settingUnsigned(const char* key) {
    // Text without leading digits gives 0, since strtoul then leaves end at the start; "48px"
    // gives 48. Zero can thus mean missing, malformed or truly 0, and a caller that cannot use it
    // must replace it, as cellSize does.
    const std::string text = getGlobal(key, "0");
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    return end == text.c_str() ? 0u : static_cast<std::uint32_t>(value);
}

float settingFloat(const char* key) {
    return getGlobalFloat(key, 0.0f);
}

// A cell size of 0 (the key missing) would divide by zero wherever the grid is used.
std::uint32_t cellSize(const char* key) {
    const std::uint32_t size = settingUnsigned(key);
    if (size == 0) {
        std::printf("%s is 0 or missing; the editor's grid uses cells of 64\n", key);
        return 64;
    }
    return size;
}

void toggleVisible(UIWindow& window) {
    window.isVisible = !window.isVisible;
}

std::string cameraReadout(Vector2 position, float zoom) {
    std::ostringstream text;
    // The classic locale keeps a decimal point and no digit grouping whatever the global locale
    // is: "1234.5,-3 | 0.5".
    text.imbue(std::locale::classic());
    text << position.x << "," << position.y << " | " << zoom;
    return text.str();
}

} // namespace

float Editor::windowSetting(const char* prefix, const char* field) {
    // The prefix "MenuBar" and the field "Width" give the key "Editor_MenuBar_Width"; a missing
    // key reads as 0.
    return settingFloat((std::string("Editor_") + prefix + "_" + field).c_str());
}

// Expands to four constructor arguments, so the order Width, Height, X, Y must match the window's
// constructor.
#define EDITOR_WINDOW(prefix)                                                                        \
    windowSetting(prefix, "Width"), windowSetting(prefix, "Height"), windowSetting(prefix, "X"), \
        windowSetting(prefix, "Y")

Editor::Editor()
    : mZoomSpeed(settingFloat("Editor_ZoomSpeed")),
      mPanSpeed(settingFloat("Editor_PanSpeed")),
      mMinZoom(settingFloat("Editor_MinZoom")),
      mMaxZoom(settingFloat("Editor_MaxZoom")),
      mRotateSpeed(settingFloat("Editor_RotateSpeed")),
      mGridWidth(cellSize("Editor_GridWidth")),
      mGridHeight(cellSize("Editor_GridHeight")),
      mGridOffsetX(settingUnsigned("Editor_GridOffsetX")),
      mGridOffsetY(settingUnsigned("Editor_GridOffsetY")),
      mObjPropertiesWindow(EDITOR_WINDOW("ObjProperties")),
      mGlobalMenuWindow(EDITOR_WINDOW("GlobalMenu")),
      mEntityMenuWindow(EDITOR_WINDOW("EntityMenu")),
      mAnimEditorWindow(EDITOR_WINDOW("AnimEditor")),
      mMenuBarWindow(EDITOR_WINDOW("MenuBar")),
      mSceneSettingsWindow(EDITOR_WINDOW("SceneSettings")),
      mEntityListWindow(EDITOR_WINDOW("EntityList")) {
    // Zoom bounds of 0 would allow a zoom of 0, by which the cursor's position divides.
    if (mMinZoom <= 0.0f)
        mMinZoom = 0.05f;
    // Checked after the minimum, so a missing maximum of 0 is raised to the corrected minimum. The
    // clamp in onMouseWheel relies on the minimum not exceeding the maximum.
    if (mMaxZoom < mMinZoom)
        mMaxZoom = mMinZoom;
    mDragAnchor = cursorWorldPosition();
    mUndoBufferSize = settingUnsigned("Editor_UndoBufferSize");
    // Keeps the offset inside one cell: 70 with cells of 64 becomes 6. cellSize has already ruled
    // out a divisor of 0.
    mGridOffsetX %= mGridWidth;
    mGridOffsetY %= mGridHeight;
    mAnimEditorWindow.isVisible = false;
    mSceneSettingsWindow.isVisible = false;
    mEntityListWindow.isVisible = false;
    for (UIWindow* window : windows())
        window->scene = this;

    loadArchetypes();
    buildMenuBar();
    buildGlobalMenu();
    buildEntityMenu();
    buildSceneSettings();
    buildEntityList();

    DataElement document;
    if (document.loadFile("assets/data/archetypes/GridScene.arc", true) && !document.children.empty())
        mEditedScene = dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front()));
    if (!mEditedScene) {
        // Without it the editor still edits; the level's own settings start from the defaults.
        std::printf("assets/data/archetypes/GridScene.arc is missing or holds no level scene\n");
        // From here on mEditedScene is set, which the maxLayer line below relies on.
        mEditedScene = new GridScene();
    }
    // The level's back layers (floors at 109) were never drawn above the editor's own highest.
    maxLayer = std::max(maxLayer, mEditedScene->maxLayer);

    mGridOverlay = new Sprite(getDataTexture(getGlobalFile("GridOverlay"), false), SquareMesh, basicShader);
    mGridOverlay->scale = Vector2(static_cast<float>(mGridWidth), static_cast<float>(mGridHeight));
    // The box is tinted green through its picture's green channel, which the grid picture's
    // faint fill barely has; the panels' opaque background gives a visible half-transparent box.
    mBoxSprite = new Sprite(getTexture(getGlobalFile("UI_Background"), false), SquareMesh, basicShader);
    mBoxSprite->color = Vector4(0.0f, 100.0f, 0.2f, 0.5f);

    // Scene Data opens over the level and is read there: opaque (at half, and still at 0.92, the
    // level's floor showed through its rows).
    const std::array<float, 7> alphas{0.5f, 0.5f, 0.5f, 0.85f, 0.5f, 1.0f, 1.0f};
    const std::array<UIWindow*, 7> all = windows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The entity list, seventh in windows(), keeps the background alpha it was built with.
        // Positions are saved under the same index for all seven.
        if (i < 6 && all[i]->mBackground)
            all[i]->mBackground->color.w = alphas[i];
        all[i]->setDraggable();
        mSavedWindowPositions[i] = all[i]->position;
    }
}

#undef EDITOR_WINDOW

Editor::~Editor() {
    // The lookup is a global hook, so an editor destroyed while it is shown has to take it back
    // here.
    if (gEngine && gEngine->mCurrentScene == this)
        setArchetypeNameLookup(nullptr);
    clearLevel();
    if (mEditedScene) {
        // Each entity leaves the scene and stops before it is deleted, so it gets the chance to
        // drop its subscriptions. The list is emptied before the scene's own destructor could meet
        // freed pointers; naming Scene::clear bypasses any override in GridScene.
        for (Entity* entity : mEditedScene->mEntities) {
            entity->unregisterFromScene();
            entity->stop();
            delete entity;
        }
        mEditedScene->Scene::clear();
        delete mEditedScene;
    }
    if (mPlayScene && gEngine) {
        // Both engine pointers to the play-test scene are reset before it is deleted, or the
        // engine would go on using a freed scene.
        if (gEngine->mCurrentScene == mPlayScene)
            gEngine->mCurrentScene = nullptr;
        if (gEngine->mSceneBeforeEditor == mPlayScene)
            gEngine->mSceneBeforeEditor = nullptr;
    }
    delete mPlayScene;
    delete mAnimImageSprite;
    delete mAnimPreviewSprite;
    delete mClipboard;
    delete mGridOverlay;
    delete mBoxSprite;
    mUndoList.clear();
    mRedoList.clear();
    gInput.unsubscribe(EventKey, this);
    gInput.unsubscribe(EventMouseWheel, this);
}

// The alphas in the constructor and mSavedWindowPositions go by this index order; reordering it
// shifts both.
std::array<UIWindow*, 7> Editor::windows() {
    return {&mObjPropertiesWindow, &mGlobalMenuWindow, &mEntityMenuWindow, &mAnimEditorWindow,
            &mMenuBarWindow,       &mSceneSettingsWindow, &mEntityListWindow};
}

std::array<UIWindow*, 7> Editor::startOrder() {
    return {&mObjPropertiesWindow, &mGlobalMenuWindow, &mAnimEditorWindow,   &mEntityMenuWindow,
            &mMenuBarWindow,       &mSceneSettingsWindow, &mEntityListWindow};
}

// Back to front: a later window covers an earlier one. The animation editor comes last because
// render draws its picture after all the windows.
std::array<UIWindow*, 7> Editor::drawOrder() {
    return {&mObjPropertiesWindow, &mGlobalMenuWindow, &mEntityMenuWindow,   &mMenuBarWindow,
            &mEntityListWindow,    &mSceneSettingsWindow, &mAnimEditorWindow};
}

Vector2 Editor::cursorWorldPosition() const {
    // Screen distances shrink by the zoom: with the camera at (100, 0), the pointer at (200, 50)
    // and a zoom of 2 the result is (200, 25). A zoom of 0 counts as 1 to avoid the division.
    const float zoom = cameraZoom != 0.0f ? cameraZoom : 1.0f;
    return cameraPos + gInput.getMouseWorldPosition() * (1.0f / zoom);
}

// Installed as a hook without an object, so it finds the editor through the engine. When it
// returns false, name is left as it was.
bool Editor::archetypeNameOf(const Serializable& entity, std::string& name) {
    auto* editor = gEngine ? gEngine->mEditor : nullptr;
    if (!editor)
        return false;
    const DataElement* archetype = editor->archetypeFor(entity.id);
    if (!archetype)
        return false;
    name = archetype->name;
    return true;
}

void Editor::enter() {
    if (gEngine) {
        gEngine->setCursorAlpha(1.0f);
        gEngine->mPauseAllowed = false;
    }
    // Never twice, whatever came before.
    gInput.unsubscribe(EventKey, this);
    gInput.unsubscribe(EventMouseWheel, this);
    gInput.subscribe(EventKey, this, &Editor::onKeyEvent);
    gInput.subscribe(EventMouseWheel, this, &Editor::onMouseWheel);
    muteAllSound();
    setArchetypeNameLookup(&Editor::archetypeNameOf);
    for (UIWindow* window : startOrder())
        window->start();
    mSelection.clear();
    mSceneSettingsWindow.isVisible = false;
    mAnimEditorWindow.isVisible = false;
    // The play-test runs in a scene of its own (deleted at the next Play or with the editor):
    // the edited scene never holds played entities.
    if (mEditedScene)
        mEditedScene->Scene::clear();
    mGridOverlay->load();
    mBoxSprite->load();
    showMessage("Editor Launched");
}

void Editor::exit() {
    unmuteAllSound();
    if (gEngine)
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
    gInput.unsubscribe(EventKey, this);
    gInput.unsubscribe(EventMouseWheel, this);
    for (UIWindow* window : startOrder())
        window->stop();
    // A box that kept the focus would go on taking characters while the game runs.
    if (UITextBox* focused = UITextBox::focusedBox())
        focused->unfocus();
    mTextBoxFocused = false;
    mFocusedTextBox = nullptr;
    delete mClipboard;
    mClipboard = nullptr;
    mSelection.clear();
    // The undo history stays with the level, which the editor keeps between visits (a
    // play-test's F11 back found it gone).
    mBoxSelecting = false;
    setArchetypeNameLookup(nullptr);
    if (gEngine)
        gEngine->mPauseAllowed = true;
}

void Editor::commitFocusedBox() {
    if (UITextBox* box = UITextBox::focusedBox())
        box->commit();
}

bool Editor::pointerOnButton(UIWindow& window, const char* name) {
    // Hiding a window leaves its buttons where they were, so without this test an unseen button
    // could still answer.
    if (!window.isVisible)
        return false;
    for (UIObject* child : window.mChildren)
        if (child->mName == name && dynamic_cast<UIButton*>(child) && child->pointerInside())
            return true;
    return false;
}

// update() fades the message by a quarter per second at normal speed, so it is gone after about
// four seconds; a new message starts again at full strength. Until the status text exists,
// messages are dropped.
void Editor::showMessage(const std::string& text) {
    if (!mStatusText)
        return;
    mStatusText->setText(text);
    mStatusText->setAlpha(1.0f);
}

// One chain of tests per status, where the first match wins. Presses toggle windows and start
// mouse gestures, held keys pan, scale and turn, and releases complete a gesture or run an edit
// such as undo, delete or save.
void Editor::onKeyEvent(Event event) {
    const int code = event.key.code;
    const int status = event.key.status;
    if (code > 127)
        return;
    // The open debug console's chords (Ctrl+C, V, X, Z, click) used to cut, paste and undo here too.
    if (gEngine && gEngine->debugConsoleClaimsKey(code))
        return;
    const bool ctrl = gInput.isHeld(vk::Control);
    const bool shift = gInput.isHeld(vk::Shift);
    const bool typing = mTextBoxFocused;
    const bool mouse = code == vk::LeftButton || code == vk::RightButton || code == 4;

    if (status == KeyPressed) {
        // The Ctrl forms stand before the plain F2 and F3, whose tests would match them too.
        if (code == kKeyF2 && ctrl)
            relinkFloorArchetypes();
        else if (code == kKeyF2)
            toggleVisible(mGlobalMenuWindow);
        else if (code == kKeyF3 && ctrl)
            deleteAllFences();
        else if (code == kKeyF3)
            toggleVisible(mEntityMenuWindow);
        else if (code == kKeyF4)
            toggleVisible(mMenuBarWindow);
        else if (code == kKeyF5)
            toggleVisible(mObjPropertiesWindow);
        else if (code == kKeyF6) {
            toggleVisible(mEntityListWindow);
            // A hidden list is not kept up to date, so opening it has to refresh it.
            if (mEntityListWindow.isVisible)
                refreshEntityList();
        } else if (mouse) {
            // Save and Play Lvl write the edit being typed: taken on the press, before any widget
            // hears the release (the box's release outside it keeps the old value).
            if (pointerOnButton(mGlobalMenuWindow, "SaveBtn") || pointerOnButton(mGlobalMenuWindow, "PlayBtn"))
                commitFocusedBox();
            // A click on the preview goes back to the still image; read from the press event,
            // a click shorter than a frame was missed.
            if (code == vk::LeftButton && mAnimEditorWindow.isVisible && mAnimPreviewShown && mAnimPreviewSprite) {
                // The scale is a half extent: a preview at x 300 with a scale of 50 reaches from
                // 250 to 350. The absolute value covers a negative, mirrored scale. The camera is
                // left out because the preview sits on a panel.
                const Vector2 pointer = gInput.getMouseWorldPosition();
                const Vector2 at = mAnimPreviewSprite->position, extent = mAnimPreviewSprite->scale;
                if (std::fabs(pointer.x - at.x) <= std::fabs(extent.x) && std::fabs(pointer.y - at.y) <= std::fabs(extent.y))
                    mAnimPreviewShown = false;
            }
            // With snapping the anchor is set on the press; without it update() moves the anchor
            // along with the cursor every frame.
            if (mSnapping)
                mDragAnchor = cursorWorldPosition();
            onMouseButton(event);
        } else if (code == kKeyF8)
            writeTypePrototypes();
        else if (code == 'C' && ctrl)
            copySelection(false);
        else if (code == 'C' && shift) {
            // Shift+C is a peek: the press stores the view, update() shows the level's own camera
            // while both keys are down, and letting go of C with Shift still down brings the
            // stored view back.
            mStoredCameraPos = cameraPos;
            mStoredCameraZoom = cameraZoom;
            mCameraStored = true;
        } else if (code == 'V' && ctrl)
            paste();
        else if (code == 'X' && ctrl)
            copySelection(true);
        return;
    }
    if (status == KeyHeld) {
        // Ctrl+S saves; it panned the camera as well.
        const bool pans = !typing && !ctrl;
        // The step is added once per held event and is scaled by neither frame time nor zoom.
        if (pans && code == 'W')
            cameraPos.y += mPanSpeed;
        else if (pans && code == 'S')
            cameraPos.y -= mPanSpeed;
        else if (pans && code == 'A')
            cameraPos.x -= mPanSpeed;
        else if (pans && code == 'D')
            cameraPos.x += mPanSpeed;
        else if (code == 'Z')
            scaleSelection();
        else if (code == 'X')
            rotateSelection();
        return;
    }
    if (status != KeyReleased)
        return;
    if (mouse) {
        // The box is finished first, and mBoxSelecting stays set until onMouseButton returns: with
        // the flag already down, a release away from the selected entity would be taken for a
        // click beside it and clear the new selection.
        if (code == vk::LeftButton && mBoxSelecting)
            finishBoxSelection();
        onMouseButton(event);
        mBoxSelecting = false;
        if (mSelectedEntity && !isCursorOverWindow())
            refreshObjectProperties();
    } else if (code == vk::Delete && !typing) {
        deleteSelection(false);
    } else if (code == 'Z' && !typing) {
        // Z without Ctrl scales while it is held, so its release brings the panel up to the new
        // size; X does the same for rotation further down.
        if (ctrl)
            undo();
        else
            refreshObjectProperties();
    } else if (code == 'Y' && !typing) {
        if (ctrl)
            redo();
        else
            refreshObjectProperties();
    } else if (code == 'X' && !typing) {
        refreshObjectProperties();
    } else if (code == 'S' && ctrl) {
        // The edit being typed goes in first: without Enter the file held the old value.
        commitFocusedBox();
        saveLevel(mSaveNameBox ? mSaveNameBox->getText() : std::string());
    } else if (code == kKeyF12 && shift && mSnapping) {
        // One undo entry covers the whole level and is taken while the old positions are still in
        // place.
        if (!mEntities.empty())
            pushUndo(mEntities, UndoModified);
        for (Entity* entity : mEntities)
            entity->position = snapToGrid(entity->position.x, entity->position.y);
    } else if (code == kKeyEscape) {
        mSelection.clear();
        selectEntity(nullptr);
        refreshObjectProperties();
    } else if (code == 'L' && !typing) {
        toggleSelectionLock();
    } else if (code == 'C' && shift) {
        // Nothing stored yet: the view stays, instead of a zoom of 0.
        if (mCameraStored) {
            cameraPos = mStoredCameraPos;
            cameraZoom = mStoredCameraZoom;
        }
    }
}

void Editor::onMouseButton(Event event) {
    const int code = event.key.code;
    const int status = event.key.status;
    const bool ctrl = gInput.isHeld(vk::Control);
    if (code == vk::LeftButton && status == KeyPressed) {
        // The pick comes first, since the next test depends on whether an entity is selected after
        // it.
        pickEntityAtCursor();
        // A box starts where no entity is selected, or with Ctrl even if one is, but not over a
        // window. Its start is kept in world space, so panning during the drag stretches the box
        // instead of shifting it.
        if (!isCursorOverWindow() && (!mSelectedEntity || ctrl)) {
            mBoxSelecting = true;
        } else {
            mBoxSelecting = false;
            if (!mSelectedEntity)
                mSelection.clear();
        }
        mBoxStart = cursorWorldPosition();
        // Each box starts from nothing: a click is not a box because an earlier one was wide.
        mBoxSize = Vector2();
    } else if (code == vk::LeftButton && status == KeyReleased) {
        const Vector2 cursor = cursorWorldPosition();
        if (!mBoxSelecting && mSelectedEntity && !entityContainsPoint(mSelectedEntity, cursor.x, cursor.y) &&
            !isCursorOverWindow()) {
            // A release that ends a move keeps the selection even if the cursor is now off the
            // entity; without a move it was a click beside it and deselects.
            if (!mMoveUndoTaken) {
                selectEntity(nullptr);
                mSelection.clear();
            }
        } else if (!isCursorOverWindow()) {
            refreshObjectProperties();
        }
        // Cleared with the end of the gesture, so the next one can take an undo step of its own.
        mMoveUndoTaken = false;
        mScaleUndoTaken = false;
        mRotateUndoTaken = false;
    } else if (code == vk::RightButton && status == KeyPressed) {
        if (isCursorOverWindow())
            return;
        // Ctrl changes the right click only while snapping is on, when it fences; with snapping
        // off, Ctrl and a click place the archetype as a plain click does. With no archetype
        // chosen a plain click does nothing.
        if (mCurrentArchetype && !(ctrl && mSnapping))
            spawnFromArchetype(*mCurrentArchetype, true, false);
        else if (ctrl && mSnapping)
            autoFence();
    } else if (code == 4 && ctrl) {
        if (UITextBox* focused = UITextBox::focusedBox())
            focused->unfocus();
        mTextBoxFocused = false;
        mFocusedTextBox = nullptr;
    }
}

void Editor::onMouseWheel(Event event) {
    if (mTextBoxFocused)
        return;
    const std::int32_t delta = event.wheel.delta;
    // Ctrl gives the wheel to the layers even when nothing is selected, so the view does not zoom
    // then.
    if (gInput.isHeld(vk::Control)) {
        if (mSelectedEntity) {
            stepSelectionLayer(delta > 0);
            refreshObjectProperties();
        }
        return;
    }
    // One wheel notch is 120, which makes mZoomSpeed a divisor: at 10 a notch changes the zoom by
    // 0.1, at 20 by 0.05. A bigger setting zooms more slowly.
    const float zoom = cameraZoom + static_cast<float>(delta) / (mZoomSpeed * 120.0f);
    cameraZoom = zoom < mMinZoom ? mMinZoom : std::min(mMaxZoom, zoom);
    // The grid grows fainter as the view moves out: a zoom of 0.5 gives an alpha of 0.25.
    if (mSnapping)
        mGridOverlay->color.w = cameraZoom * 0.5f;
}

void Editor::update() {
    if (mPropertiesRefreshRequested) {
        // Lowered before the work, so a request raised during it waits for the next frame. The
        // palette flag is lowered after its build, so a request raised by the build itself is
        // dropped.
        mPropertiesRefreshRequested = false;
        refreshObjectProperties();
    }
    if (mPaletteRebuildRequested) {
        buildEntityMenu();
        mPaletteRebuildRequested = false;
    }
    if (mDeleteArchetypeRequested) {
        mDeleteArchetypeRequested = false;
        deleteNamedArchetype();
    }
    if (mRevertRequested) {
        mRevertRequested = false;
        revertSelectionToArchetype();
    }
    // Scaled time drives the clock, the autosave and the message fade; at a time scale of 0 all
    // three stand still.
    const float t = gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
    const float timeScale = gEngine ? static_cast<float>(gEngine->mTimeScale) : 1.0f;
    mClock += t;
    mAutosaveTimer += t;
    if (mAutosaveTimer >= 120.0f) {
        // Reset even if the level turns out empty, so the next try is another 120 seconds of
        // scaled time away and not in the next frame.
        mAutosaveTimer = 0.0f;
        // An empty level (after Play or New) is not written: it went over the last autosave
        // that held anything.
        if (!levelIsEmpty())
            saveLevel("autosave");
    }
    if (gInput.isHeld(vk::Shift) && gInput.isHeld('C') && !mTextBoxFocused && mEditedScene) {
        cameraPos = mEditedScene->cameraPos;
        cameraZoom = mEditedScene->cameraZoom;
    }
    if (mStatusText && mStatusText->getAlpha() > 0.0f)
        mStatusText->setAlpha(std::max(0.0f, mStatusText->getAlpha() - t * timeScale * 0.25f));
    // Both queues are emptied before the drag and before the loop over mEntities at the end, so
    // the list is settled for the rest of the frame.
    flushPendingAdds();
    flushPendingRemoves();
    // After the adds: a load's entities wait in the queue until here.
    if (mEntityListRefreshRequested) {
        mEntityListRefreshRequested = false;
        if (mEntityListWindow.isVisible)
            refreshEntityList();
    }
    dragSelection();
    if (mCameraText)
        mCameraText->setText(cameraReadout(cameraPos, cameraZoom));
    // Set after dragSelection(), which would otherwise find the anchor already under the cursor.
    if (!mSnapping)
        mDragAnchor = cursorWorldPosition();
    // While the animation window is hidden the flag stays up, and the panel is rebuilt when it is
    // next shown.
    if (mAnimPanelDirty && mAnimEditorWindow.isVisible)
        buildAnimationMetadataPanel();
    for (UIWindow* window : windows())
        window->update();
    // The size keeps its sign: dragging towards smaller x or y gives negative parts, which
    // drawBoxSelection allows for.
    if (mBoxSelecting)
        mBoxSize = cursorWorldPosition() - mBoxStart;
    // Just the graphics are advanced, so sprites animate while the entities' own update, and with
    // it the game, stands still.
    for (Entity* entity : mEntities)
        if (entity->graphic)
            entity->graphic->update();
}

void Editor::render() {
    // Higher layers lie further back and are drawn first. The counter is signed so that it can
    // pass below 0 and end the loop; an unsigned one would wrap around.
    for (std::int64_t layer = maxLayer; layer >= 0; --layer) {
        auto bucket = mLayerIndex.find(static_cast<std::uint32_t>(layer));
        if (bucket == mLayerIndex.end())
            continue;
        for (Entity* entity : bucket->second)
            if (entity->isVisible)
                entity->drawInEditor();
    }
    drawGridOverlay();
    drawBoxSelection();
    static const Vector4 kCyan(0.0f, 1.0f, 1.0f, 1.0f), kRed(1.0f, 0.0f, 0.0f, 1.0f), kAmber(1.0f, 0.6f, 0.0f, 1.0f);
    if (mSelectedEntity && mSelectedEntity->graphic)
        mSelectedEntity->graphic->drawEditorHighlight(mSelectedEntity->mEditorLocked ? &kRed : &kCyan);
    // The rest of a selection in amber and half as thick again: a thin white line vanished on
    // the light floor.
    for (Entity* member : mSelection)
        if (member != mSelectedEntity && member->graphic) {
            // The width is borrowed for one draw and put back at once, 2 becoming 3 and then 2
            // again, so the entity's own value does not change.
            const float outline = member->mOutlineSize;
            member->mOutlineSize = outline * 1.5f;
            member->graphic->drawEditorHighlight(member->mEditorLocked ? &kRed : &kAmber);
            member->mOutlineSize = outline;
        }
    for (UIWindow* window : drawOrder())
        if (window->isVisible)
            window->draw();
    if (mAnimEditorWindow.isVisible) {
        // The still image stands in as long as no preview sprite exists. Neither picture belongs
        // to an entity in the level, so the update loop does not reach them and they are advanced
        // here.
        Sprite* shown = mAnimPreviewShown && mAnimPreviewSprite ? mAnimPreviewSprite : mAnimImageSprite;
        if (shown) {
            shown->update();
            shown->draw();
        }
    }
}

void Editor::drawGridOverlay() {
    // Zoomed far out there would be many quads to draw: at 0.4 the view spans 3200 by 1800 units,
    // about 50 by 28 cells of 64.
    if (!mGridVisible || cameraZoom <= 0.4f)
        return;
    const float w = static_cast<float>(mGridWidth), h = static_cast<float>(mGridHeight);
    // Halved as integers, so a cell 65 wide gives 32 and not 32.5.
    const float halfW = static_cast<float>(mGridWidth / 2), halfH = static_cast<float>(mGridHeight / 2);
    // The view is 1280 by 720 units at a zoom of 1. With the camera at 0 and cells of 64, x0 is
    // -640 - 32 = -672 and x1 is 672, which makes 21 columns from -672 to 608. Rounding down to
    // whole cells keeps the grid fixed to the world while the camera moves.
    const float hw = 640.0f / cameraZoom, hh = 360.0f / cameraZoom;
    const float x0 = std::floor((cameraPos.x - hw) / w) * w - halfW;
    const float x1 = std::floor((cameraPos.x + hw) / w) * w + halfW;
    const float y0 = std::floor((cameraPos.y - hh) / h) * h - halfH;
    const float y1 = std::floor((cameraPos.y + hh) / h) * h + halfH;
    for (float y = y0; y < y1; y += h)
        for (float x = x0; x < x1; x += w) {
            mGridOverlay->position = Vector2(x, y);
            mGridOverlay->draw();
        }
}

void Editor::drawBoxSelection() {
    // Nothing is drawn while both sides are at most 10 units, as when the mouse slips during a
    // click; one longer side is enough to show the box.
    if (!mBoxSelecting || (std::fabs(mBoxSize.x) <= 10.0f && std::fabs(mBoxSize.y) <= 10.0f))
        return;
    // One quad from the start corner over the extent, in the overlay's picture tinted green.
    mBoxSprite->position = mBoxStart + mBoxSize * 0.5f;
    // The scale is the half extent, taken positive: a start of (100, 100) with a size of (-40, 20)
    // gives the centre (80, 110) and the scale (20, 10).
    mBoxSprite->scale = Vector2(std::fabs(mBoxSize.x) * 0.5f, std::fabs(mBoxSize.y) * 0.5f);
    mBoxSprite->draw();
}

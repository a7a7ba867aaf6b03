// The in-game level editor: a scene that holds one level's entities as inert data (never
// started, stepped or updated; only their graphics animate), shows them through its own camera
// over a grid overlay, and edits them with the mouse, the keyboard and seven editor windows.
// The engine makes it on the first F11 (with "editor=true"), keeps it across visits and
// deletes it at shutdown. Selection and transforms are in EditorSelection.cpp, undo, redo and
// the clipboard in EditorUndo.cpp, level import and the archetype-side calls in EditorLevel.cpp.
#pragma once
#include "data/DataElement.h"
#include "editor/UIWindow.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimatedSprite;
class Entity;
class GridScene;
struct PropertyEntry;
class Sprite;
class UIText;
class UITextBox;

// The editor's hit test: the collision mask's box, else the graphic's box, else 5 units around
// the entity's position (bounds inclusive); false for no entity.
bool entityContainsPoint(const Entity* entity, float x, float y);

// The names the user types are checked by isSafeFileName and isSafeAssetPath (core/Files.h).

// What the auto-fencer sees around a grid point: tiles in the 3 x 3 cells around it (column 0
// left, 1 the point's, 2 right; row 0 below, 1 the point's, 2 above), fences below and above it
// in its column, and the archetype names of the fences on the point.
struct FenceNeighbourhood {
    bool tile[3][3] = {};
    bool fenceBelow = false;
    bool fenceAbove = false;
    std::vector<std::string> fencesHere;
};
// One platform piece of a fence: the image kind ("Editor_AutoFencer_Platform_" + kind), one
// cell down or on the point, mirrored in x or y.
struct FencePiece {
    const char* kind;
    bool down;
    bool reflectX;
    bool reflectY;
};
// The first of the auto-fencer's 24 rules that fits (its kind), with its pieces; null when none.
const char* chooseFenceRule(const FenceNeighbourhood& around, std::vector<FencePiece>& pieces);

// A property key as the panel names its row: "mNextLoop" gives "Next loop", "sound.file"
// "Sound file".
std::string readablePropertyName(const std::string& key);
// The property-panel text forms: numbers as the panel shows them, and the parse back into the
// member (the number at the start of the text; a text that does not read leaves the member).
void showPropertyInTextBox(const PropertyEntry& entry, Serializable& object, UITextBox& box);
bool setPropertyFromString(Serializable& object, const PropertyEntry& entry, const std::string& text);
// A sheet's frame list as the animation panel reads it: numbers and ranges A-B (A up to, not
// including, B, either way) split at commas and blanks; false when a number does not read.
bool parseAnimationFrames(const std::string& text, std::vector<std::uint32_t>& frames);
// The next free animation name: "a" ... "y", then "za" ... "zy", "zza" ...
std::string nextAnimationName(const DataElement& metadata);
// A float's decimal text with six places, cut `places` places after the point (12.345678 with
// two places gives 12.34).
std::string cutDecimals(float value, int places);
// Sets the component of a two- or four-float member that the key's last letter names (x/r, y/g,
// b, a) from the matching comma-separated part of `text`; false (and nothing set) when that part
// does not read as a number.
bool setVectorComponent(Serializable& object, const PropertyEntry& entry, const std::string& key,
                        const std::string& text);

// Which table the Object Properties window shows.
enum PropertyMode : std::int32_t {
    PropertyModeEntity = 0,
    PropertyModeGraphic = 1,
};

enum UndoKind : std::int32_t {
    UndoDeleted = 0,
    UndoCreated = 1,
    UndoModified = 2,
};

// One step of the editor's history: the entities concerned, written out, and what applying
// the entry does. Entities are known by their ids only, never by pointer.
struct UndoEntry {
    DataElement snapshot;  // one child per entity, in the order given
    UndoKind kind = UndoModified;
    // A step made of several (a revert of many entities): applied last to first, the snapshot
    // then unused.
    std::vector<UndoEntry> parts;
};

class Editor : public Scene {
public:
    static constexpr const char* kClassName = "Editor";

    Editor();
    ~Editor() override;

    const char* className() const override { return kClassName; }

    void enter() override;
    void exit() override;
    void update() override;
    void render() override;
    // Inert: into the lists and the layer bucket, no entity hook.
    void addEntity(Entity* entity) override;
    void removeEntity(Entity* entity) override;

    void onKeyEvent(Event event);
    void onMouseWheel(Event event);
    void onMouseButton(Event event);
    // The focus handler of the editor's text boxes.
    void onTextFocus(Event event);
    void showMessage(const std::string& text);
    // The focused text box takes what is typed in it, as with Enter.
    void commitFocusedBox();

    // The cursor in world units (the editor's camera applied).
    Vector2 cursorWorldPosition() const;

    // Selection, transforms and deletion.
    bool isCursorOverWindow() const;
    void pickEntityAtCursor();
    void selectEntity(Entity* entity);
    void rotateSelection();
    void scaleSelection();
    Vector2 snapToGrid(float x, float y) const;
    void deleteEntity(Entity* entity, bool noUndo);
    void deleteSelection(bool noUndo);
    void dragSelection();
    void stepSelectionLayer(bool up);
    void toggleSelectionLock();

    // Undo, redo, clipboard, box selection.
    void pushUndo(std::vector<Entity*> entities, UndoKind kind);
    // Between these the entries pushed make one step of the history, so one designer action is
    // one undo however many entities it touches (nesting allowed).
    void beginUndoStep();
    void endUndoStep();
    void undo();
    void redo();
    void applyUndoEntry(UndoEntry& entry);
    // Applies the entry and gives the entry that takes it back.
    UndoEntry applyAndReverse(UndoEntry& entry);
    void copySelection(bool cut);
    void paste();
    void finishBoxSelection();
    // The first entity of the level with this id, or null (0 names none).
    Entity* findEntityById(std::int32_t id) const;

    // Level files and the play-test.
    void clearLevel();
    void openScene(Scene* scene);
    // Writes the level into the game folder's levels and each sibling build folder that exists;
    // false (and the status line names what failed) when a write fails or the name is refused.
    bool saveLevel(const std::string& name);
    // Replaces the level by the file's; a file that does not read, or whose first element is no
    // level scene, leaves the level as it was ("Failed to load " + path).
    bool loadLevel(const std::string& path);
    // The level written as a document: one "Scene" element holding the editor's entities.
    void writeLevelDocument(DataElement& document);
    // No entity in the level (nor queued for it).
    bool levelIsEmpty() const;
    // An entity of that class is in the level (or queued for it).
    bool levelHolds(const char* className) const;
    void onSaveClicked(Event event);
    void onLoadClicked(Event event);
    void onNewClicked(Event event);
    void onPlayClicked(Event event);
    // The status line's one line for a refused name.
    void refuseName(const std::string& what);

    // Archetype library.
    void loadArchetypes();
    void saveArchetypeLibrary();
    void saveArchetypeFile(const DataElement& archetype);
    // F8: each registered entity type's bare prototype as an archetype file of the game
    // folder, only where no archetype or file of that name exists.
    void writeTypePrototypes();
    // A new entity made from an archetype or snapshot element, with a fresh id and a link to
    // the element when it is one of the library's, at the cursor or the snapped view centre. A
    // library archetype whose name holds the tile keyword places a random tile variant.
    Entity* spawnFromArchetype(const DataElement& element, bool atCursor, bool noUndo);
    // The archetype an entity id is linked to, or null.
    const DataElement* archetypeFor(std::int32_t id) const;
    // The first archetype of the library with that name, or null.
    DataElement* findArchetype(const std::string& name) const;
    // The archetype-name box's text, when there is a box and a primary selection and the name
    // is not refused (then the status line says so).
    bool archetypeNameInBox(const char* refusal, std::string& name);
    void saveArchetype(Event event);
    void deleteNamedArchetype();
    void revertSelectionToArchetype();
    void revertAllOfArchetype(const DataElement& archetype);
    void revertPropertyForArchetype(const DataElement& archetype, const std::string& key);

    // A file dropped on the window (its path from its last "assets/" on): an image for the
    // animation panel or the selection's graphic, a shader half for the selection's sprite, or a
    // path typed into the focused text box.
    void onFileDropped(const std::string& path);
    // Replaces the primary selection's graphic by one over the image (kept plain properties, the
    // width fitted to the image unless Shift is held); false when nothing fits the selection.
    bool replaceSelectionGraphic(const std::string& path);

    // The auto-fencer (Ctrl+right click) and its whole-level commands (Ctrl+F2, Ctrl+F3).
    FenceNeighbourhood fenceNeighbourhood(Vector2 point) const;
    void autoFence();
    void relinkFloorArchetypes();
    void deleteAllFences();

    // The animation panel (its window is the Anim Editor).
    void buildAnimationMetadataPanel();
    // The first animation of the metadata with that name, or null.
    DataElement* findAnimation(const std::string& name) const;
    void onAnimPanelClose(Event event);
    void onAnimPanelSave(Event event);
    void onAnimPanelNewAnimation(Event event);
    void onAnimPanelPreview(Event event);
    void onAnimPanelDelete(Event event);
    void onAnimPanelGridEdited(Event event);
    void onAnimPanelRename(Event event);
    void onAnimPanelFramesEdited(Event event);
    void onAnimPanelFramerateEdited(Event event);
    void onAnimPanelLoopRadio(Event event);
    void onAnimPanelInterruptRadio(Event event);

    // Window contents.
    void buildMenuBar();
    void buildGlobalMenu();
    void buildEntityMenu();
    void buildSceneSettings();
    void buildEntityList();
    void refreshObjectProperties();
    std::int32_t buildPropertyWidgets(const PropertyTable& table, Vector2& cursor, Serializable& object,
                                      const std::string& prefix, bool nested);
    void refreshEntityList();
    // The caption of an entity's row in the entity list.
    std::string entityListCaption(const Entity& entity) const;

    // Handlers of the windows' widgets.
    // A middle click on a property box pushes the archetype's value onto its instances; false
    // for any other event.
    bool revertOnMiddleClick(Event event);
    void onPropertyEdited(Event event);
    void onVectorComponentEdited(Event event);
    void onColorComponentEdited(Event event);
    void onBoolPropertyRadio(Event event);
    void onPropertyPage(Event event);
    void onRevertClicked(Event event);
    void onDeleteArchetypeClicked(Event event);
    void onSnapRadio(Event event);
    void onSceneDataClicked(Event event);
    void onAnimEditorClicked(Event event);
    void onRevertUiPos(Event event);
    void onToggleGrid(Event event);
    void onSceneSettingEdited(Event event);
    void onGridSettingEdited(Event event);
    void onArchetypeButton(Event event);
    void onEntityMenuPage(Event event);
    void onPropertyModeButton(Event event);
    void onEntityListButton(Event event);
    void onEntityListPage(Event event);
    void onEntityListClicked(Event event);

    // The seven windows in construction order.
    std::array<UIWindow*, 7> windows();

    Entity* mSelectedEntity = nullptr;
    std::vector<Entity*> mSelection;
    Entity* mClipboard = nullptr;        // owned
    GridScene* mEditedScene = nullptr;   // owned
    bool mRevertRequested = false;
    bool mDeleteArchetypeRequested = false;
    bool mEntityListRefreshRequested = false;
    bool mPaletteRebuildRequested = false;
    bool mPropertiesRefreshRequested = false;
    float mStoredCameraZoom = 0.0f;
    Vector2 mStoredCameraPos;
    bool mCameraStored = false;          // Shift+C has stored a view
    float mZoomSpeed = 0.0f;
    float mPanSpeed = 0.0f;
    float mMinZoom = 0.0f;
    float mMaxZoom = 0.0f;
    float mRotateSpeed = 0.0f;
    bool mTextBoxFocused = false;
    UITextBox* mFocusedTextBox = nullptr;
    bool mSnapping = true;
    bool mGridVisible = true;
    float mLoadAskTime = 0.0f;
    float mNewAskTime = 0.0f;
    float mPlayAskTime = 0.0f;
    float mSaveAskTime = -10.0f;         // an empty level's save over a file asks first
    float mClock = 5.0f;
    float mAutosaveTimer = 0.0f;
    std::int32_t mPaletteStart = 0;
    std::uint32_t mGridWidth = 0;
    std::uint32_t mGridHeight = 0;
    std::uint32_t mGridOffsetX = 0;
    std::uint32_t mGridOffsetY = 0;
    Vector2 mDragAnchor;
    UITextBox* mArchetypeNameBox = nullptr;
    UITextBox* mLoadNameBox = nullptr;
    UITextBox* mSaveNameBox = nullptr;
    UIText* mCameraText = nullptr;
    UIText* mStatusText = nullptr;
    UIWindow mObjPropertiesWindow;
    UIWindow mGlobalMenuWindow;
    UIWindow mEntityMenuWindow;
    UIWindow mAnimEditorWindow;
    UIWindow mMenuBarWindow;
    UIWindow mSceneSettingsWindow;
    UIWindow mEntityListWindow;
    Sprite* mGridOverlay = nullptr;      // owned
    Sprite* mBoxSprite = nullptr;        // owned: the box selection rectangle
    DataElement mArchetypeLibrary;
    DataElement* mCurrentArchetype = nullptr;
    // Deleted archetypes, kept whole: links and the current archetype may still refer to them.
    std::vector<std::unique_ptr<DataElement>> mDetachedArchetypes;
    std::map<std::int32_t, const DataElement*> mArchetypeLinks;
    std::array<Vector2, 7> mSavedWindowPositions{};
    bool mBoxSelecting = false;
    Vector2 mBoxStart;
    Vector2 mBoxSize;
    bool mMoveUndoTaken = false;
    bool mScaleUndoTaken = false;
    bool mRotateUndoTaken = false;
    std::list<UndoEntry> mUndoList;
    std::list<UndoEntry> mRedoList;
    std::int32_t mUndoStepDepth = 0;
    UndoEntry mOpenUndoStep;             // the parts of the step being made
    std::uint32_t mUndoBufferSize = 0;
    std::int32_t mEntityListPage = 0;
    std::int32_t mPropertyPage = 0;
    PropertyMode mPropertyMode = PropertyModeEntity;
    // The animation panel: the sheet metadata being edited, the dropped image and the preview.
    DataElement mAnimMetadata;
    Sprite* mAnimImageSprite = nullptr;           // owned
    AnimatedSprite* mAnimPreviewSprite = nullptr; // owned
    std::string mAnimImagePath;
    bool mAnimPanelDirty = false;
    bool mAnimImageChanged = false;
    bool mAnimPreviewShown = false;
    GridScene* mPlayScene = nullptr;     // owned: the latest play-test

private:
    // The editor's windows in the order they start and stop, and the order they are drawn.
    std::array<UIWindow*, 7> startOrder();
    std::array<UIWindow*, 7> drawOrder();
    void drawGridOverlay();
    void drawBoxSelection();
    // The setting "Editor_" + prefix + "_" + field ("Width", "Height", "X", "Y").
    static float windowSetting(const char* prefix, const char* field);
    // Saves `document` as `relative` in the game folder and in each sibling build folder (in the
    // given order) that exists; the paths whose write failed.
    std::vector<std::string> writeToAssetFolders(const DataElement& document, const std::string& relative,
                                                 const std::vector<const char*>& folders);
    // "name saved." or "Failed to save name: " and the failed paths.
    void reportWrites(const std::string& name, const std::vector<std::string>& failed);
    // The entity the panel edits in the current mode (the selection or its graphic), or null.
    Serializable* propertyTarget() const;
    // The pointer on the window's button of that name (the window shown).
    static bool pointerOnButton(UIWindow& window, const char* name);
    // Deletes the window's widgets, the focus of its boxes dropped first (every clear of a
    // panel goes through here).
    void clearPanel(UIWindow& window);
    // The level's entities are written with the archetype names while the editor is current.
    static bool archetypeNameOf(const Serializable& entity, std::string& name);
};

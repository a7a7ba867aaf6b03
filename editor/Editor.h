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
#include <string>
#include <vector>

class Entity;
class GridScene;
class Sprite;
class UIText;
class UITextBox;

// The editor's hit test: the collision mask's box, else the graphic's box, else 5 units around
// the entity's position (bounds inclusive); false for no entity.
bool entityContainsPoint(const Entity* entity, float x, float y);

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
    void undo();
    void redo();
    void applyUndoEntry(UndoEntry& entry);
    void copySelection(bool cut);
    void paste();
    void finishBoxSelection();
    // The first entity of the level with this id, or null (0 names none).
    Entity* findEntityById(std::int32_t id) const;

    // Level.
    void clearLevel();
    void openScene(Scene* scene);
    // A new entity made from an archetype or snapshot element, with a fresh id and a link to
    // the element when it is one of the library's, at the cursor or the snapped view centre.
    Entity* spawnFromArchetype(const DataElement& element, bool atCursor, bool noUndo);
    // The archetype an entity id is linked to, or null.
    const DataElement* archetypeFor(std::int32_t id) const;

    // Window contents; the panels of the later editor parts fill these in.
    void buildMenuBar();
    void buildGlobalMenu();
    void buildEntityMenu();
    void buildSceneSettings();
    void buildEntityList();
    void refreshObjectProperties();
    void refreshEntityList();
    void loadArchetypes();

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
    std::uint32_t mUndoBufferSize = 0;
    std::int32_t mEntityListPage = 0;
    std::int32_t mPropertyPage = 0;

private:
    // The editor's windows in the order they start and stop, and the order they are drawn.
    std::array<UIWindow*, 7> startOrder();
    std::array<UIWindow*, 7> drawOrder();
    void drawGridOverlay();
    void drawBoxSelection();
    // The setting "Editor_" + prefix + "_" + field ("Width", "Height", "X", "Y").
    static float windowSetting(const char* prefix, const char* field);
    // The level's entities are written with the archetype names while the editor is current.
    static bool archetypeNameOf(const Serializable& entity, std::string& name);
};

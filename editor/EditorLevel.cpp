// The editor's level: clearing it, importing a running scene (Ctrl+F11), placing entities from
// archetype or snapshot elements, and the window contents this build gives the panels.
#include "editor/Editor.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "gameplay/GridScene.h"
#include "scene/Entity.h"

#include <algorithm>

void Editor::clearLevel() {
    for (Entity* entity : mEntities)
        delete entity;
    mUndoList.clear();
    mRedoList.clear();
    Scene::clear();
    mSelectedEntity = nullptr;
    refreshObjectProperties();
    mArchetypeLinks.clear();
    cameraPos = Vector2();
    mSelection.clear();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
}

void Editor::openScene(Scene* source) {
    if (!source)
        return;
    clearLevel();
    // Its layers above the editor's own would otherwise never be drawn.
    maxLayer = std::max(maxLayer, source->maxLayer);
    // The engine's switch to the editor runs the scene's exit; running it here as well would
    // stop every entity twice.
    const std::vector<Entity*> entities = source->mEntities;
    for (Entity* entity : entities) {
        DataElement element;
        serializeObject(element, entity->getProperties(), *entity, "Entity");
        Entity* copy = entity->clone();
        deserialise(element, copy->getProperties(), *copy);
        copy->postLoad();
        copy->loadGraphics();
        mEntitiesToAdd.push_back(copy);
    }
    if (source == mEditedScene) {
        for (Entity* entity : entities) {
            entity->stop();
            entity->unregisterFromScene();
            delete entity;
        }
        mEditedScene->Scene::clear();
        return;
    }
    Scene* fresh = source->clone();
    auto* freshLevel = dynamic_cast<GridScene*>(fresh);
    if (!freshLevel) {
        // Only a level's settings can be edited; the entities came over all the same.
        delete fresh;
        return;
    }
    std::vector<Entity*> kept;
    kept.swap(source->mEntities);
    DataElement element;
    serializeObject(element, source->getProperties(), *source, "Scene");
    source->mEntities.swap(kept);
    deserialise(element, freshLevel->getProperties(), *freshLevel);
    delete mEditedScene;
    mEditedScene = freshLevel;
}

Entity* Editor::spawnFromArchetype(const DataElement& element, bool atCursor, bool noUndo) {
    auto* entity = dynamic_cast<Entity*>(createEntityFromNode(element));
    if (!entity)
        return nullptr;
    entity->id = Serializable::freshId();
    // Only the library's own elements are linked: a link to a snapshot would point into an
    // undo entry that is destroyed later.
    const bool inLibrary = std::find(mArchetypeLibrary.children.begin(), mArchetypeLibrary.children.end(),
                                     &element) != mArchetypeLibrary.children.end();
    if (inLibrary)
        mArchetypeLinks[entity->id] = &element;
    mEntitiesToAdd.push_back(entity);
    const Vector2 at = atCursor ? cursorWorldPosition() : cameraPos;
    entity->position = snapToGrid(at.x, at.y);
    entity->loadGraphics();
    flushPendingAdds();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
    if (!noUndo)
        pushUndo({entity}, UndoCreated);
    return entity;
}

void Editor::loadArchetypes() {
    // The archetype library comes with the palette; the editor starts with an empty one.
    mArchetypeLibrary.clearChildren();
    mCurrentArchetype = nullptr;
}

void Editor::buildMenuBar() {}

void Editor::buildGlobalMenu() {
    mGlobalMenuWindow.clearChildren();
    mCameraText = mGlobalMenuWindow.addText();
    mCameraText->mSize = Vector2(0.5f, 0.5f);
    mCameraText->mPosition = Vector2(0.0f, mGlobalMenuWindow.mSize.y - 20.0f);
}

void Editor::buildEntityMenu() {
    mEntityMenuWindow.clearChildren();
    // The status line sits just above the Entity Menu.
    mStatusText = mEntityMenuWindow.addText();
    mStatusText->mSize = Vector2(0.5f, 0.5f);
    mStatusText->mPosition = Vector2(0.0f, mEntityMenuWindow.mSize.y + 16.0f);
}

void Editor::buildSceneSettings() {}

void Editor::buildEntityList() {}

void Editor::refreshObjectProperties() {}

void Editor::refreshEntityList() {}

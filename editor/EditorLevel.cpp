// The editor's level: clearing it and importing a running scene (Ctrl+F11).
#include "editor/Editor.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "gameplay/level/GridScene.h"
#include "scene/Entity.h"

#include <algorithm>

void Editor::clearLevel() {
    for (Entity* entity : mEntities)
        delete entity;
    // Those a load or an import queued are the editor's too.
    for (Entity* entity : mEntitiesToAdd)
        if (std::find(mEntities.begin(), mEntities.end(), entity) == mEntities.end())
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

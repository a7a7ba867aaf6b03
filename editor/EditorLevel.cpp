// The editor's level: clearing it and importing a running scene (Ctrl+F11).
#include "editor/Editor.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/ValueText.h"
#include "gameplay/level/GridScene.h"
#include "scene/Entity.h"

#include <algorithm>
#include <map>
#include <optional>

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
    // The archetype names the level file gave its entities, by id: the copies keep their links
    // (every import came in unlinked, and the next save wrote class names).
    std::map<std::int32_t, std::string> savedNames;
    bool readFromFile = false;
    for (const DataElement* child : source->mSourceElement.children)
        if (child->name == "entityContainer")
            for (const DataElement* saved : child->children) {
                readFromFile = true;
                if (std::optional<std::int32_t> savedId = parseInt32(saved->getParam("id", "")))
                    savedNames[*savedId] = saved->name;
            }
    // The engine's switch to the editor runs the scene's exit; running it here as well would
    // stop every entity twice.
    const std::vector<Entity*> entities = source->mEntities;
    for (Entity* entity : entities) {
        // What a level read from a file makes while it runs (the sky, the trails, missiles) is
        // no part of the level: imported, the sky and the trail system came in as bare grid
        // entities.
        if (readFromFile && savedNames.find(entity->id) == savedNames.end())
            continue;
        Entity* copy = entity->clone();
        DataElement element;
        serializeObject(element, entity->getProperties(), *entity, "Entity");
        deserialise(element, copy->getProperties(), *copy);
        copy->postLoad();
        copy->loadGraphics();
        if (auto saved = savedNames.find(entity->id); saved != savedNames.end())
            if (const DataElement* archetype = findArchetype(saved->second))
                mArchetypeLinks[copy->id] = archetype;
        mEntitiesToAdd.push_back(copy);
    }
    mEntityListRefreshRequested = true;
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

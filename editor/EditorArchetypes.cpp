// The editor's archetype library: named, ready-made entities read from the archetype files,
// placed from the palette and the right button, saved from the selection, deleted, and pushed
// back onto the entities linked to them (whole entities or one property).
#include "editor/Editor.h"

#include "core/Engine.h"
#include "core/Files.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/TypeRegistry.h"
#include "data/ValueText.h"
#include "editor/UITextBox.h"
#include "graphics/Sprite.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cstring>

namespace {

// The sibling build folders, in the order archetypes are written to them.
const std::vector<const char*> kArchetypeFolders{"Debug", "Editor", "Release", "Quillrun"};
const char* const kLibraryFile = "assets/data/archetypes/Archetypes.arc";

// The editor's own draw, never seeded, so a run repeats the same tile variants.
std::int32_t nextRandom() {
    static std::uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
}

// The keyword of tile archetypes; a missing key means no tiles (read as "0" it made every name
// holding a 0 place a random variant).
std::string tileKeyword() {
    const std::string keyword = getGlobal("Editor_AutoFencer_TileKeyword", "");
    return keyword == "0" ? std::string() : keyword;
}

bool holds(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

} // namespace

DataElement* Editor::findArchetype(const std::string& name) const {
    for (DataElement* archetype : mArchetypeLibrary.children)
        if (archetype->name == name)
            return archetype;
    return nullptr;
}

void Editor::loadArchetypes() {
    mArchetypeLibrary.clearChildren();
    mCurrentArchetype = nullptr;
    DataElement library;
    if (library.loadFile(kLibraryFile, true))
        for (const DataElement* archetype : library.children)
            mArchetypeLibrary.addChild(new DataElement(*archetype));
    const std::string folder = (gEngine ? gEngine->getGameDir() : std::string()) + "assets/data/archetypes";
    std::vector<std::string> entries;
    listDirectory(folder, entries);
    for (const std::string& entry : entries) {
        if (entry.find(".arc") == std::string::npos)
            continue;
        bool isLibrary = false;
        for (const char* skipped : {"archetypes.arc", "Archetypes.arc", "typehashes.arc", "Typehashes.arc"})
            isLibrary = isLibrary || entry.find(skipped) != std::string::npos;
        if (isLibrary)
            continue;
        DataElement file;
        if (!file.loadFile(entry, false))
            continue;
        for (const DataElement* element : file.children) {
            // The folder also holds the level scene template, which places nothing.
            if (!findType(TypeFamily::Entity, element->getParam("typeHash", "")))
                continue;
            if (DataElement* known = findArchetype(element->name))
                *known = *element;
            else
                mArchetypeLibrary.addChild(new DataElement(*element));
        }
    }
}

void Editor::saveArchetypeLibrary() {
    reportWrites("Archetype library", writeToAssetFolders(mArchetypeLibrary, kLibraryFile, kArchetypeFolders));
}

void Editor::saveArchetypeFile(const DataElement& archetype) {
    DataElement document;
    document.addChild(new DataElement(archetype));
    const std::vector<std::string> failed = writeToAssetFolders(
        document, "assets/data/archetypes/" + archetype.name + ".arc", kArchetypeFolders);
    if (!failed.empty())
        reportWrites("archetype " + archetype.name, failed);
}

void Editor::writeTypePrototypes() {
    // A bare prototype has no graphic: written over the library's Box or Player (or read in
    // place of it at the next start) it placed invisible entities until someone deleted it.
    std::int32_t written = 0, kept = 0;
    for (const auto& [hash, entry] : entityRegistry()) {
        const std::string file = "assets/data/archetypes/" + entry.name + ".arc";
        if (findArchetype(entry.name) || fileExists(file)) {
            ++kept;
            continue;
        }
        DataElement document;
        serializeObject(*document.createChild(), entry.prototype->getProperties(), *entry.prototype,
                        entry.name.c_str());
        if (document.saveFile(file, true))
            ++written;
    }
    showMessage(std::to_string(written) + " type prototypes written; " + std::to_string(kept) +
                " left alone (an archetype or a file of that name exists)");
}

Entity* Editor::spawnFromArchetype(const DataElement& element, bool atCursor, bool noUndo) {
    // Only the library's own elements are linked, and only they place tile variants: a link to
    // a snapshot would point into an undo entry that is destroyed later.
    const auto& library = mArchetypeLibrary.children;
    const bool inLibrary = std::find(library.begin(), library.end(), &element) != library.end();
    const DataElement* chosen = &element;
    const std::string keyword = tileKeyword();
    if (inLibrary && holds(element.name, keyword)) {
        // The draw is over library positions; counting it down over the variants, from the
        // first and round again, lands on the variant at (draw - 1) modulo their number.
        std::vector<const DataElement*> variants;
        for (const DataElement* candidate : library)
            if (holds(candidate->name, keyword))
                variants.push_back(candidate);
        const std::int32_t draw = nextRandom() % static_cast<std::int32_t>(library.size()) + 1;
        if (!variants.empty())
            chosen = variants[static_cast<std::size_t>(draw - 1) % variants.size()];
    }
    auto* entity = dynamic_cast<Entity*>(createEntityFromNode(*chosen));
    if (!entity) {
        // A missile, say, is made only by its spawner: the button placed nothing, silently.
        if (inLibrary)
            showMessage(chosen->name + " placed nothing: its class is made only by the game, not placed");
        return nullptr;
    }
    entity->id = Serializable::freshId();
    if (inLibrary)
        mArchetypeLinks[entity->id] = chosen;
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

bool Editor::archetypeNameInBox(const char* refusal, std::string& name) {
    if (!mArchetypeNameBox || !mSelectedEntity)
        return false;
    name = mArchetypeNameBox->getText();
    if (isSafeFileName(name))
        return true;
    refuseName(refusal);
    return false;
}

void Editor::saveArchetype(Event event) {
    std::string name;
    if (event.uiButton.pressed || !archetypeNameInBox("Archetype not saved", name))
        return;
    DataElement* archetype = findArchetype(name);
    const bool fresh = !archetype;
    if (fresh) {
        archetype = mArchetypeLibrary.createChild();
        mCurrentArchetype = archetype;
    } else {
        // Replaced whole: the selection's class too (the old class was kept before, so the
        // archetype went on placing entities of a class the designer had replaced).
        archetype->clearChildren();
        archetype->params.clear();
    }
    serializeObject(*archetype, mSelectedEntity->getProperties(), *mSelectedEntity, name.c_str());
    archetype->params.erase("index");
    saveArchetypeFile(*archetype);
    buildEntityMenu();
    mArchetypeLinks[mSelectedEntity->id] = archetype;
    showMessage("Archetype " + name + " saved.");
}

void Editor::deleteNamedArchetype() {
    std::string name;
    if (!archetypeNameInBox("Archetype not deleted", name))
        return;
    DataElement* archetype = findArchetype(name);
    if (!archetype) {
        showMessage("Archetype " + name + " not found.");
        return;
    }
    // Detached, not destroyed: links and the current archetype may still refer to it.
    mArchetypeLibrary.removeChild(archetype);
    mDetachedArchetypes.emplace_back(archetype);
    mArchetypeLinks.erase(mSelectedEntity->id);
    const std::string file = "assets/data/archetypes/" + name + ".arc";
    if (fileExists(file))
        deleteFile((gEngine ? gEngine->getGameDir() : std::string()) + file);
    saveArchetypeLibrary();
    buildEntityMenu();
    showMessage("Archetype " + name + " deleted.");
}

void Editor::revertSelectionToArchetype() {
    if (!mArchetypeNameBox || !mSelectedEntity)
        return;
    const std::string name = mArchetypeNameBox->getText();
    DataElement* archetype = findArchetype(name);
    if (!archetype) {
        showMessage("Archetype " + name + " not found.");
        return;
    }
    const std::int32_t keptId = mSelectedEntity->id;
    const Vector2 keptPosition = mSelectedEntity->position;
    beginUndoStep();
    deleteSelection(false);
    Entity* made = spawnFromArchetype(*archetype, false, true);
    if (!made) {
        endUndoStep();
        return;
    }
    // The entity takes the old id, and the link moves with it (it stayed on the fresh id).
    const DataElement* link = archetypeFor(made->id);
    mArchetypeLinks.erase(made->id);
    made->id = keptId != 0 ? keptId : made->id;
    if (link)
        mArchetypeLinks[made->id] = link;
    made->position = keptPosition;
    pushUndo({made}, UndoCreated);
    endUndoStep();
    selectEntity(made);
}

void Editor::revertAllOfArchetype(const DataElement& archetype) {
    std::vector<Entity*> replaced;
    const std::vector<Entity*> entities = mEntities;
    beginUndoStep();
    for (Entity* entity : entities) {
        const DataElement* link = archetypeFor(entity->id);
        if (!link || link->name != archetype.name)
            continue;
        // The original's removal is undoable too, and is undone after the new entity's creation.
        pushUndo({entity}, UndoDeleted);
        replaced.push_back(entity);
        Entity* made = spawnFromArchetype(archetype, false, true);
        if (!made)
            continue;
        const DataElement* madeLink = archetypeFor(made->id);
        mArchetypeLinks.erase(made->id);
        if (entity->id != 0)
            made->id = entity->id;
        if (madeLink)
            mArchetypeLinks[made->id] = madeLink;
        made->position = entity->position;
        pushUndo({made}, UndoCreated);
    }
    endUndoStep();
    for (Entity* entity : replaced)
        removeEntity(entity);
    mSelectedEntity = nullptr;
    mSelection.clear();
    for (Entity* entity : replaced)
        delete entity;
    refreshObjectProperties();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
    showMessage("All entities of archetype " + archetype.name + " have been reverted.");
}

void Editor::revertPropertyForArchetype(const DataElement& archetype, const std::string& key) {
    const std::string base = key.substr(0, key.find('.'));
    const auto apply = [&](Serializable& target, const std::string& text) {
        for (const PropertyEntry& entry : target.getProperties()) {
            if (base != entry.name)
                continue;
            if (key == base)
                setPropertyFromString(target, entry, text);
            else
                setVectorComponent(target, entry, key, text);
        }
    };
    for (Entity* entity : mEntities) {
        const DataElement* link = archetypeFor(entity->id);
        if (!link || link->name != archetype.name)
            continue;
        if (mPropertyMode == PropertyModeEntity) {
            const std::string* value = archetype.findParam(base);
            if (!value)
                return;
            apply(*entity, *value);
        } else if (entity->graphic) {
            const DataElement* graphic = nullptr;
            for (const DataElement* child : archetype.children)
                if (child->name == "graphic")
                    graphic = child;
            const std::string* value = graphic ? graphic->findParam(base) : nullptr;
            if (!value)
                return;
            apply(*entity->graphic, *value);
            if (base == "angle")
                if (auto* sprite = dynamic_cast<Sprite*>(entity->graphic))
                    sprite->refreshRotation();
        }
    }
    mPropertiesRefreshRequested = true;
    showMessage("Property " + key + " of archetype " + archetype.name +
                " has been reverted for all entities of that archetype.");
    mTextBoxFocused = false;
    mFocusedTextBox = nullptr;
}

// The editor's step history (undo and redo lists of entity snapshots, known by id), its
// one-entity clipboard and the end of a box selection.
#include "editor/Editor.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/ValueText.h"
#include "graphics/Graphic.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Gives -1 when the id is missing or does not start with a number. Trailing text is ignored, so
// "12a" reads as 12.
std::int32_t snapshotId(const DataElement& child) {
    const std::string text = child.getParam("id", "-1");
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? -1 : static_cast<std::int32_t>(value);
}

// A copy of the entity made through its data form (the same class, every stored property).
Entity* copyThroughData(Entity& source) {
    DataElement element;
    serializeObject(element, source.getProperties(), source, "Entity");
    Entity* copy = source.clone();
    deserialise(element, copy->getProperties(), *copy);
    return copy;
}

} // namespace

// Id 0 counts as no entity. Undo replaces entities with new objects, which is why the history
// looks them up by id here and keeps no pointers.
Entity* Editor::findEntityById(std::int32_t wanted) const {
    if (wanted == 0)
        return nullptr;
    for (Entity* entity : mEntities)
        if (entity->id == wanted)
            return entity;
    return nullptr;
}

const DataElement* Editor::archetypeFor(std::int32_t wanted) const {
    auto found = mArchetypeLinks.find(wanted);
    return found == mArchetypeLinks.end() ? nullptr : found->second;
}

// Steps nest: with begin, begin, end, end, the first end lowers the depth from 2 to 1 and returns,
// and the second closes the step. An end without a begin does nothing.
void Editor::beginUndoStep() {
    ++mUndoStepDepth;
}

void Editor::endUndoStep() {
    if (mUndoStepDepth <= 0 || --mUndoStepDepth > 0)
        return;
    UndoEntry step = std::move(mOpenUndoStep);
    mOpenUndoStep = UndoEntry();
    if (step.parts.empty())
        return;
    // pushUndo does not trim while a step is open, so the oldest entry is dropped here. A limit of
    // 0 still keeps one entry.
    if (mUndoList.size() >= mUndoBufferSize && !mUndoList.empty())
        mUndoList.pop_front();
    if (step.parts.size() == 1)
        mUndoList.push_back(std::move(step.parts.front()));
    else
        mUndoList.push_back(std::move(step));
}

// Call it before a change or a deletion, while the entities still hold the state to go back to,
// and after a creation, as paste does. It empties the redo list, because the entries there lead on
// from a state that the new change replaces.
void Editor::pushUndo(std::vector<Entity*> entities, UndoKind kind) {
    mRedoList.clear();
    if (mUndoStepDepth == 0 && mUndoList.size() >= mUndoBufferSize && !mUndoList.empty())
        mUndoList.pop_front();
    UndoEntry entry;
    entry.kind = kind;
    for (Entity* entity : entities) {
        if (!entity)
            continue;
        const DataElement* archetype = archetypeFor(entity->id);
        serializeObject(*entry.snapshot.createChild(), entity->getProperties(), *entity,
                        archetype ? archetype->name.c_str() : "Entity");
    }
    if (mUndoStepDepth > 0)
        mOpenUndoStep.parts.push_back(std::move(entry));
    else
        mUndoList.push_back(std::move(entry));
}

namespace {

// What applying `entry` takes back: a creation for a deletion and the other way round, the
// present state of the entities for a change.
UndoEntry reverseOf(const UndoEntry& entry, Editor& editor) {
    // For a change the present state is read by id, and entities no longer in the level are left
    // out. For a creation or a deletion the same snapshot serves both ways, so just the kind
    // flips.
    UndoEntry reverse;
    if (entry.kind == UndoModified) {
        reverse.kind = UndoModified;
        for (const DataElement* child : entry.snapshot.children)
            if (Entity* entity = editor.findEntityById(snapshotId(*child))) {
                const DataElement* archetype = editor.archetypeFor(entity->id);
                serializeObject(*reverse.snapshot.createChild(), entity->getProperties(), *entity,
                                archetype ? archetype->name.c_str() : "Entity");
            }
        return reverse;
    }
    reverse.snapshot = entry.snapshot;
    reverse.kind = entry.kind == UndoCreated ? UndoDeleted : UndoCreated;
    return reverse;
}

} // namespace

// Applies the entry (a step of parts last to first) and gives what takes it back; each part's
// reverse is taken just before that part is applied.
UndoEntry Editor::applyAndReverse(UndoEntry& entry) {
    if (entry.parts.empty()) {
        UndoEntry reverse = reverseOf(entry, *this);
        applyUndoEntry(entry);
        return reverse;
    }
    // Reverses are collected in the order of application: parts A, B are applied as B, A and give
    // B', A', which a later call runs from the end, A' first.
    UndoEntry reverse;
    for (auto part = entry.parts.rbegin(); part != entry.parts.rend(); ++part)
        reverse.parts.push_back(applyAndReverse(*part));
    return reverse;
}

// The newest undone entry goes to the front of the redo list, where redo takes it. Neither method
// records through pushUndo, which would clear that list.
void Editor::undo() {
    if (mUndoList.empty())
        return;
    UndoEntry entry = std::move(mUndoList.back());
    mUndoList.pop_back();
    mRedoList.push_front(applyAndReverse(entry));
}

void Editor::redo() {
    if (mRedoList.empty())
        return;
    UndoEntry entry = std::move(mRedoList.front());
    mRedoList.pop_front();
    mUndoList.push_back(applyAndReverse(entry));
}

// A change is applied as a deletion followed by a spawn from the snapshot, so pointers to the old
// object are dead afterwards.
void Editor::applyUndoEntry(UndoEntry& entry) {
    for (auto part = entry.parts.rbegin(); part != entry.parts.rend(); ++part)
        applyUndoEntry(*part);
    for (const DataElement* child : entry.snapshot.children) {
        const std::int32_t entityId = snapshotId(*child);
        if (entry.kind == UndoCreated || entry.kind == UndoModified) {
            if (Entity* entity = findEntityById(entityId)) {
                // The set is emptied so that deleteSelection frees this one entity. Passing true
                // keeps it from calling pushUndo, which would wipe the redo list in the middle of
                // an undo.
                mSelection.clear();
                mSelectedEntity = entity;
                deleteSelection(true);
            }
        }
        if (entry.kind == UndoDeleted || entry.kind == UndoModified) {
            // Looked up before the spawn, which may alter the links.
            const DataElement* archetype = archetypeFor(entityId);
            Entity* made = spawnFromArchetype(*child, false, true);
            if (!made)
                continue;
            // The spawn drew a fresh id and may have linked it; the entity takes its old id
            // and its old link back, and the fresh id keeps no link.
            mArchetypeLinks.erase(made->id);
            made->id = entityId;
            Serializable::noteIdFromData(entityId);
            if (archetype)
                mArchetypeLinks[entityId] = archetype;
            else
                mArchetypeLinks.erase(entityId);
            // A position that does not parse leaves the one the spawn gave.
            if (std::optional<Vector2> position = parseVector2(child->getParam("position", "")))
                made->position = *position;
        }
    }
    mSelection.clear();
    selectEntity(nullptr);
    refreshObjectProperties();
    refreshEntityList();
}

void Editor::copySelection(bool cut) {
    if (!mSelectedEntity)
        return;
    // The clipboard owns its own copy of the primary alone, made before deleteSelection frees the
    // original.
    delete mClipboard;
    mClipboard = copyThroughData(*mSelectedEntity);
    if (cut)
        deleteSelection(false);
}

void Editor::paste() {
    if (!mClipboard)
        return;
    // Copies the clipboard instead of handing it over, so it can be pasted again.
    Entity* made = copyThroughData(*mClipboard);
    made->postLoad();
    const std::int32_t fresh = Serializable::freshId();
    if (const DataElement* archetype = archetypeFor(mClipboard->id))
        mArchetypeLinks[fresh] = archetype;
    made->position = snapToGrid(cameraPos.x, cameraPos.y);
    made->id = fresh;
    if (made->graphic)
        made->graphic->load();
    mEntitiesToAdd.push_back(made);
    flushPendingAdds();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
    // Comes last so that the snapshot carries the fresh id, by which undo finds the entity.
    pushUndo({made}, UndoCreated);
}

// A box of at most 10 units on both axes is ignored and the selection stays. Entities are judged
// by their position alone, not by their extent.
void Editor::finishBoxSelection() {
    if (std::fabs(mBoxSize.x) <= 10.0f && std::fabs(mBoxSize.y) <= 10.0f)
        return;
    mSelection.clear();
    const Vector2 s = mBoxStart, d = mBoxSize;
    // The box may be drawn in either direction: start 100 with size -30 spans 70 to 100.
    const float left = std::min(s.x, s.x + d.x), right = std::max(s.x, s.x + d.x);
    const float bottom = std::min(s.y, s.y + d.y), top = std::max(s.y, s.y + d.y);
    const std::vector<Entity*> entities = mEntities;
    for (Entity* entity : entities) {
        const Vector2 at = entity->position;
        if (at.x < left || at.x > right || at.y < bottom || at.y > top)
            continue;
        // A primary chosen earlier stays, even outside the box; without one, the first entity
        // found takes that place.
        if (!mSelectedEntity)
            selectEntity(entity);
        else if (entity != mSelectedEntity)
            mSelection.push_back(entity);
    }
}

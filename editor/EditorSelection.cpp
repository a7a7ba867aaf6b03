// The editor's selection model and what it does to the selection: picking, the left-button
// drag (free or in whole cells), X rotate, Z scale, the layer step, the lock, grid snapping
// and deletion, and the editor's own inert addEntity and removeEntity.
#include "editor/Editor.h"

#include "core/Input.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"
#include "scene/CollisionMask.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Gives 0 for zero and for NaN, since both comparisons fail.
float signOf(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

// Drops the fraction toward zero.
float wholePart(float value) {
    return signOf(value) * std::floor(std::fabs(value));
}

float snapAxis(float v, std::uint32_t size) {
    const std::int64_t cell = size;
    std::int64_t r = static_cast<std::int64_t>(std::trunc(std::fabs(v))) % cell;
    if (v < 0.0f)
        r = -r;
    const std::int64_t half = cell / 2;
    float snapped = v - static_cast<float>(r);
    if (std::llabs(r) > half)
        snapped = r > 0 ? v + static_cast<float>(cell - r) : v - static_cast<float>(cell + r);
    return wholePart(snapped);
}

} // namespace

// Tries the collision mask, then the graphic, then a circle of radius 5 around the position, so an
// entity with neither mask nor graphic can still be picked. Scales are half extents: a mask scale
// of 20 reaches 20 units to each side. Edges count as inside.
bool entityContainsPoint(const Entity* e, float x, float y) {
    if (!e)
        return false;
    const Vector2 at = e->position;
    if (e->collisionMask) {
        const Vector2 s = e->collisionMask->scale;
        if (std::fabs(x - at.x) <= std::fabs(s.x) && std::fabs(y - at.y) <= std::fabs(s.y))
            return true;
    }
    if (const Graphic* graphic = e->graphic) {
        // An emitter's own scale says nothing of where its particles are.
        const Vector2 s = dynamic_cast<const ParticleEmitter*>(graphic) ? Vector2(60.0f, 60.0f) : graphic->scale;
        // The origin shifts the box against its sign: at x 100 with scale 20 and origin 5, x from
        // 75 to 115 hits.
        const Vector2 o = graphic->origin;
        if (x >= at.x - std::fabs(s.x) - o.x && x <= at.x + std::fabs(s.x) - o.x && y >= at.y - std::fabs(s.y) - o.y &&
            y <= at.y + std::fabs(s.y) - o.y)
            return true;
    }
    const float dx = x - at.x, dy = y - at.y;
    return std::sqrt(dx * dx + dy * dy) <= 5.0f;
}

bool Editor::isCursorOverWindow() const {
    for (UIWindow* window : const_cast<Editor*>(this)->windows())
        if (window->isVisible && window->containsPointer())
            return true;
    return false;
}

// An unlocked primary keeps the pick while the cursor is on it, even with another entity in front,
// so pressing on it to drag does not change what is dragged. A click that hits nothing empties
// both the primary and the set.
void Editor::pickEntityAtCursor() {
    if (isCursorOverWindow())
        return;
    const Vector2 cursor = cursorWorldPosition();
    if (mSelectedEntity && !mSelectedEntity->mEditorLocked && entityContainsPoint(mSelectedEntity, cursor.x, cursor.y))
        return;
    Entity* hit = nullptr;
    // Runs from the front layer to the back and stops at the first hit. The 64-bit counter can
    // pass the largest 32-bit maxLayer without wrapping back to 0.
    for (std::int64_t layer = 0; layer <= static_cast<std::int64_t>(maxLayer) && !hit; ++layer) {
        auto bucket = mLayerIndex.find(static_cast<std::uint32_t>(layer));
        if (bucket == mLayerIndex.end())
            continue;
        // addEntity appends to its bucket, so reading from the end prefers the entity added last.
        for (auto it = bucket->second.rbegin(); it != bucket->second.rend(); ++it)
            if (!(*it)->mEditorLocked && entityContainsPoint(*it, cursor.x, cursor.y)) {
                hit = *it;
                break;
            }
    }
    if (hit) {
        selectEntity(hit);
        return;
    }
    if (mSelectedEntity) {
        mSelectedEntity = nullptr;
        clearPanel(mObjPropertiesWindow);
    }
    mSelection.clear();
}

// Makes entity the primary, or leaves none on null. The old primary joins the set when the box
// measures more than 10 units along either axis, except during a box selection whose set is still
// empty; otherwise it is dropped. Choosing the present primary again returns early and leaves the
// set as it was.
void Editor::selectEntity(Entity* entity) {
    if (entity == mSelectedEntity)
        return;
    const bool wideBox = std::fabs(mBoxSize.x) > 10.0f || std::fabs(mBoxSize.y) > 10.0f;
    if (mSelectedEntity && wideBox && (!mBoxSelecting || !mSelection.empty()))
        mSelection.push_back(mSelectedEntity);
    mSelectedEntity = entity;
    // The new primary is not also a member of the set.
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), entity), mSelection.end());
    if (entity)
        refreshObjectProperties();
    else
        clearPanel(mObjPropertiesWindow);
}

void Editor::dragSelection() {
    if (!gInput.isHeld(vk::LeftButton) || mTextBoxFocused || !mSelectedEntity || mBoxSelecting || isCursorOverWindow())
        return;
    // Has to run before a position changes, because pushUndo stores the state it finds. The flag
    // keeps one drag to one undo entry, however many calls it takes.
    const auto recordUndo = [this]() {
        if (mMoveUndoTaken)
            return;
        std::vector<Entity*> dragged = mSelection;
        dragged.push_back(mSelectedEntity);
        pushUndo(dragged, UndoModified);
        mMoveUndoTaken = true;
    };
    if (!mSnapping) {
        recordUndo();
        const Vector2 d = cursorWorldPosition() - mDragAnchor;
        if (!mSelectedEntity->mEditorLocked)
            mSelectedEntity->position += d;
        for (Entity* member : mSelection)
            if (member != mSelectedEntity && !member->mEditorLocked) {
                member->position += d;
                member->position = snapToGrid(member->position.x, member->position.y);
            }
        return;
    }
    Entity* primary = mSelectedEntity;
    Vector2 moved;
    // Whole cells along one axis while the cursor is a cell or more from the anchor.
    const auto stepAxis = [&](float Vector2::*axis, float size) {
        // With a 32 grid, the anchor at 100 and the cursor at 170, two steps take the anchor to
        // 164 and moved to 64; the 6 left over are less than a cell and wait for a later call.
        // size must be above zero or the loop would not end.
        float d = cursorWorldPosition().*axis - mDragAnchor.*axis;
        while (std::fabs(d) >= size) {
            // Asked for inside the loop, so that a drag shorter than a cell takes no snapshot.
            recordUndo();
            const float s = signOf(d);
            if (!primary->mEditorLocked) {
                primary->position.*axis += s * size;
                // Cuts the primary onto the grid toward zero: 50 plus 32 gives 82, which becomes
                // 64, and a second step lands on 96.
                primary->position.*axis = std::trunc(primary->position.*axis / size) * size;
            }
            // Counted even when the primary is locked, so unlocked members still follow the
            // cursor.
            moved.*axis += s * size;
            mDragAnchor.*axis += s * size;
            d = cursorWorldPosition().*axis - mDragAnchor.*axis;
        }
    };
    stepAxis(&Vector2::x, static_cast<float>(mGridWidth));
    stepAxis(&Vector2::y, static_cast<float>(mGridHeight));
    if (!primary->mEditorLocked)
        primary->position = Vector2(wholePart(primary->position.x), wholePart(primary->position.y));
    for (Entity* member : mSelection)
        if (member != primary && !member->mEditorLocked) {
            // Members round to the nearest cell, unlike the primary, which is cut toward zero.
            member->position += moved;
            member->position = snapToGrid(member->position.x, member->position.y);
        }
}

// Turns the primary's sprite by the cursor's horizontal travel since the anchor was last set; a
// move to the right lowers the angle when mRotateSpeed is positive. The rest of the set does not
// turn.
void Editor::rotateSelection() {
    if (mTextBoxFocused || !mSelectedEntity || mSelectedEntity->mEditorLocked)
        return;
    auto* sprite = dynamic_cast<Sprite*>(mSelectedEntity->graphic);
    if (!sprite)
        return;
    const Vector2 cursor = cursorWorldPosition();
    const float dx = cursor.x - mDragAnchor.x;
    if (gInput.isHeld(vk::LeftButton)) {
        if (!mRotateUndoTaken) {
            pushUndo({mSelectedEntity}, UndoModified);
            mRotateUndoTaken = true;
        }
        sprite->angle -= mRotateSpeed * dx;
    }
    sprite->refreshRotation();
    // Follows the cursor even while the button is up, so the first call after a press does not
    // jump by the distance travelled before it.
    mDragAnchor = cursor;
}

void Editor::scaleSelection() {
    if (mTextBoxFocused)
        return;
    const Vector2 cursor = cursorWorldPosition();
    const Vector2 d = cursor - mDragAnchor;
    auto* sprite = mSelectedEntity && !mSelectedEntity->mEditorLocked ? dynamic_cast<Sprite*>(mSelectedEntity->graphic)
                                                                       : nullptr;
    if (!sprite)
        return;
    if (gInput.isHeld(vk::LeftButton)) {
        if (!mScaleUndoTaken) {
            pushUndo({mSelectedEntity}, UndoModified);
            mScaleUndoTaken = true;
        }
        sprite->scale += d;
    }
    // Shift lets the height lead and derives the width from the proportions of one cell. A 256 by
    // 64 sheet of 2 columns and 1 row has cells of 128 by 64, so a scale.y of 20 gives a scale.x
    // of 40.
    if (gInput.isHeld(vk::Shift) && sprite->texture) {
        std::int32_t fw = sprite->texture->width, fh = sprite->texture->height;
        if (auto* sheet = dynamic_cast<AnimatedSprite*>(sprite); sheet && sheet->mCol > 0 && sheet->mRow > 0) {
            fw /= sheet->mCol;
            fh /= sheet->mRow;
        }
        // A texture not loaded has no size to keep.
        if (fh > 0)
            sprite->scale.x = static_cast<float>(fw) * sprite->scale.y / static_cast<float>(fh);
    }
    mDragAnchor = cursor;
}

// Raising the number moves an entity away from the front. This relies on selectEntity keeping the
// primary out of the set, since an entity listed twice would move two layers.
void Editor::stepSelectionLayer(bool up) {
    std::vector<Entity*> stepped{mSelectedEntity};
    stepped.insert(stepped.end(), mSelection.begin(), mSelection.end());
    for (Entity* entity : stepped) {
        if (!entity)
            continue;
        // Layer 0 is the front: a step down from it stays there instead of wrapping to the back.
        if (!up && entity->layer == 0)
            continue;
        const std::uint32_t value = up ? entity->layer + 1 : entity->layer - 1;
        entity->setLayer(value);
        entity->layer = value;
    }
}

// Flips each entity's own flag, so a mixed selection stays mixed. The loop skips the primary,
// since a second flip would cancel the first.
void Editor::toggleSelectionLock() {
    if (mSelectedEntity)
        mSelectedEntity->mEditorLocked = !mSelectedEntity->mEditorLocked;
    for (Entity* member : mSelection)
        if (member != mSelectedEntity)
            member->mEditorLocked = !member->mEditorLocked;
}

Vector2 Editor::snapToGrid(float x, float y) const {
    if (!mSnapping)
        return Vector2(x, y);
    return Vector2(snapAxis(x, mGridWidth), snapAxis(y, mGridHeight));
}

// Takes the entity out of the level without freeing it; deleteSelection frees what it deletes. The
// snapshot comes first because pushUndo reads the live entity.
void Editor::deleteEntity(Entity* entity, bool noUndo) {
    if (!entity)
        return;
    if (!noUndo)
        pushUndo({entity}, UndoDeleted);
    mEntitiesToRemove.push_back(entity);
    flushPendingRemoves();
}

void Editor::deleteSelection(bool noUndo) {
    if (!mSelectedEntity)
        return;
    Entity* primary = mSelectedEntity;
    // Each member goes in once, because this list is freed at the end and a repeat would be freed
    // twice. As a copy it also outlasts the clearing of mSelection.
    std::vector<Entity*> members;
    for (Entity* member : mSelection)
        if (member != primary && std::find(members.begin(), members.end(), member) == members.end())
            members.push_back(member);
    // One step for the whole selection: one per entity ran past the undo depth, and a box
    // delete of 54 came back only in part.
    if (!noUndo) {
        std::vector<Entity*> deleted{primary};
        deleted.insert(deleted.end(), members.begin(), members.end());
        pushUndo(deleted, UndoDeleted);
    }
    deleteEntity(primary, true);
    for (Entity* member : members) {
        mEntitiesToRemove.push_back(member);
        flushPendingRemoves();
    }
    mSelectedEntity = nullptr;
    // Deleted entities must not stay selected: a later drag would move entities that are gone.
    mSelection.clear();
    flushPendingRemoves();
    // The entities have left the level and their undo entries hold what is needed to bring
    // them back; nothing refers to them any more.
    delete primary;
    for (Entity* member : members)
        delete member;
    refreshObjectProperties();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
}

void Editor::addEntity(Entity* entity) {
    if (!entity)
        return;
    entity->scene = this;
    mEntities.push_back(entity);
    mLayerIndex[entity->layer].push_back(entity);
}

// entity must not be null, as its scene is reset at the end even when no list held it.
void Editor::removeEntity(Entity* entity) {
    auto found = std::find(mEntities.begin(), mEntities.end(), entity);
    if (found != mEntities.end()) {
        mEntities.erase(found);
        if (entity->isQuillrun) {
            auto timed = std::find(mTimedEntities.begin(), mTimedEntities.end(), entity);
            if (timed != mTimedEntities.end())
                mTimedEntities.erase(timed);
        }
    }
    // Searches the buckets one by one instead of relying on entity->layer, so an entity whose
    // layer field changed after it was filed is still found. Emptied buckets stay in the map.
    for (auto& [layer, bucket] : mLayerIndex) {
        auto inBucket = std::find(bucket.begin(), bucket.end(), entity);
        if (inBucket != bucket.end())
            bucket.erase(inBucket);
    }
    entity->scene = nullptr;
}

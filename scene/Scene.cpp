/*
 * Holds entities in a main list, a timed list, layer buckets and a tag index, and runs them
 * through load, start, step, update and draw. Adding and removing an entity touch all of these
 * together, around the entity's own hooks. Requests wait in two queues that update empties before
 * anything else, so the lists take on queued entities at one fixed point of the frame. Drawing
 * walks the layer buckets into a back to front list, which goes either to an open draw record or
 * to the kept board and then the screen.
 */
#include "scene/Scene.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/TypeRegistry.h"
#include "graphics/DrawKey.h"
#include "graphics/DrawRecord.h"
#include "graphics/Graphic.h"
#include "scene/CollisionMask.h"
#include "scene/Entity.h"
#include "scene/KeptBoard.h"

#include <algorithm>

namespace {

const TypeRegistration<Scene> gSceneType(TypeFamily::Scene);

// Takes out one entry at most and keeps the order of the rest; an entity that is not listed
// changes nothing.
void eraseFirst(std::vector<Entity*>& list, Entity* entity) {
    auto found = std::find(list.begin(), list.end(), entity);
    if (found != list.end())
        list.erase(found);
}

} // namespace

const std::vector<Entity*> Scene::mFrameEntitiesNone;

Scene::Scene() = default;

Scene::~Scene() = default;

const PropertyTable& Scene::properties() {
    static const PropertyTable table = mergeProperties({}, {
        propertyRow<&Scene::maxLayer>("maxLayer"),
        propertyRow<&Scene::showCursor>("showCursor"),
        propertyRow<&Scene::cameraPos>("cameraPos"),
        propertyRow<&Scene::cameraZoom>("cameraZoom"),
        entityListRow<&Scene::mEntities>("entityContainer"),
    });
    return table;
}

const PropertyTable& Scene::getProperties() const {
    return properties();
}

Scene* Scene::clone() const {
    return new Scene();
}

const char* Scene::className() const {
    return kClassName;
}

void Scene::postLoad() {
    // The reader filled the entity list directly; adding each again gives it the hooks and the
    // indexes (and a derived scene's grid bookkeeping) as if it had been added in code. The
    // add queue is left alone, so nothing waiting there is lost or listed before its time.
    std::vector<Entity*> loaded;
    // The swap empties mEntities first, since addEntity appends to it: looping over the list
    // itself would grow it on every turn and never end.
    loaded.swap(mEntities);
    for (Entity* entity : loaded)
        addEntity(entity);
}

void Scene::rememberSource(const DataElement& element) {
    mSourceElement = element;
    mSourcePath = element.getSourcePath();
    mName = mSourcePath;
}

void Scene::load() {
    // The loop goes by index and reads the size again each turn, so an entity added by a hook is
    // reached too and a reallocated list does no harm.
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->loadGraphics();
}

void Scene::clear() {
    mEntities.clear();
    mTimedEntities.clear();
    mEntitiesToAdd.clear();
    mEntitiesToRemove.clear();
    mTagIndex.clear();
    mLayerIndex.clear();
    mStartedWhileQueued.clear();
}

void Scene::enter() {
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->start();
    for (std::size_t i = 0; i < mEntitiesToAdd.size(); ++i) {
        Entity* entity = mEntitiesToAdd[i];
        entity->start();
        // Noting the entity here lets addEntity skip its start when the queue is applied by the
        // next update.
        mStartedWhileQueued.push_back(entity);
    }
}

void Scene::exit() {
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->stop();
    for (std::size_t i = 0; i < mEntitiesToAdd.size(); ++i) {
        Entity* entity = mEntitiesToAdd[i];
        entity->stop();
        // Once stopped, a waiting entity must lose its early start mark, or addEntity would take
        // it as running and leave it stopped after a later enter.
        eraseFirst(mStartedWhileQueued, entity);
    }
    if (mKeptBoard)
        mKeptBoard->release();
}

void Scene::lateStart() {
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->lateStart();
}

void Scene::stepForward() {
    stepTimedEntities(&Entity::stepForward);
}

void Scene::stepBackward() {
    stepTimedEntities(&Entity::stepBackward);
}

void Scene::stepTimedEntities(void (Entity::*step)()) {
    for (std::size_t i = 0; i < mTimedEntities.size(); ++i) {
        Entity* entity = mTimedEntities[i];
        if (!entity->mHandledThisTurn)
            (entity->*step)();
    }
    // One request gives one step. The reset comes after the loop, so a direction set by an entity
    // while it steps is dropped as well.
    mTimeDirection = 2;
}

// Adds go before removes, so an entity waiting in both queues is added with its hooks and then
// taken out again. The direction is read after the afterStep calls, so one set there is stepped in
// this same update.
void Scene::update() {
    flushPendingAdds();
    flushPendingRemoves();
    for (std::size_t i = 0; i < mTimedEntities.size(); ++i) {
        Entity* entity = mTimedEntities[i];
        entity->afterStep();
        if (entity->graphic)
            entity->graphic->update();
    }
    if (mTimeDirection == 0)
        stepForward();
    else if (mTimeDirection == 1)
        stepBackward();
    for (std::size_t i = 0; i < mEntities.size(); ++i) {
        Entity* entity = mEntities[i];
        entity->update();
        // The mark holds back the timed step once: an entity marked before the step is passed
        // over, then cleared here and free to step in the next update.
        entity->mHandledThisTurn = false;
    }
}

void Scene::render() {
    // Highest layer first, so layer 0 ends up in front; buckets above maxLayer are not drawn.
    mDrawn.clear();
    for (auto bucket = mLayerIndex.rbegin(); bucket != mLayerIndex.rend(); ++bucket) {
        if (bucket->first > maxLayer)
            continue;
        for (Entity* entity : bucket->second)
            if (entity->isVisible)
                mDrawn.push_back(entity);
    }
    if (DrawRecord* record = DrawRecord::open()) {
        drawIntoRecord(*record);
    } else {
        if (!mKeptBoard)
            mKeptBoard = std::make_unique<KeptBoard>();
        // The board answers how many draws from the back it has covered, and the loop goes on from
        // there. With 12 draws and an answer of 9, entries 9 to 11 are drawn here; with 0, all 12
        // are.
        for (std::size_t i = mKeptBoard->draw(*this, mDrawn); i < mDrawn.size(); ++i)
            mDrawn[i]->draw();
    }
    // Debug shapes come after every picture so that they lie on top, and they are drawn for hidden
    // entities too, as isVisible is not asked.
    if (gEngine && gEngine->mDebugDraw)
        for (auto bucket = mLayerIndex.rbegin(); bucket != mLayerIndex.rend(); ++bucket)
            if (bucket->first <= maxLayer)
                for (Entity* entity : bucket->second)
                    entity->drawDebug();
}

void Scene::drawIntoRecord(DrawRecord& record) {
    // Each part as the kept board takes it: keyed while it says what its pixels depend on.
    for (Entity* entity : mDrawn)
        for (std::size_t part = 0; part < entity->keptParts(); ++part) {
            // While recording, parts are only described and nothing is drawn: a part that is not
            // Still goes in with a null key, one without bounds with an empty box list. Otherwise
            // the record is asked part by part whether to draw, so both passes must walk the same
            // parts in the same order.
            if (record.recording()) {
                DrawKey key;
                const bool still = entity->keptDraw(key, part) == Entity::KeptDraw::Still;
                PixelBox box{0, 0, 0, 0};
                const bool bounded = entity->drawBounds(record.viewport().data(), box.data(), part, false);
                record.add(still ? &key : nullptr, bounded ? std::vector<PixelBox>{box} : std::vector<PixelBox>{});
            } else if (record.enterNext()) {
                DrawRecordEntered entered(record);
                entity->drawPart(part);
            }
        }
}

// Uses the same bucket order, layer limit and visibility test as render, so it finds the entity
// that render would put first in mDrawn without building that list.
Entity* Scene::firstDrawnEntity() const {
    for (auto bucket = mLayerIndex.rbegin(); bucket != mLayerIndex.rend(); ++bucket) {
        if (bucket->first > maxLayer)
            continue;
        for (Entity* entity : bucket->second)
            if (entity->isVisible)
                return entity;
    }
    return nullptr;
}

bool Scene::firstDrawCoversScreen() const {
    const Entity* first = firstDrawnEntity();
    return first && first->drawsWholeScreen();
}

Entity* Scene::getEntityUnderMouse() {
    const Vector2 screen = gInput.getMouseWorldPosition();
    // Dividing by the zoom turns a pointer offset into world units before the camera is added:
    // with cameraPos.x 100, zoom 2 and screen.x 50 the world x is 125. The zoom must not be zero.
    const Vector2 world(cameraPos.x + screen.x * (1.0f / cameraZoom), cameraPos.y + screen.y * (1.0f / cameraZoom));
    for (Entity* entity : mEntities)
        if (entity->collisionMask && entity->collisionMask->containsPoint(world))
            return entity;
    return nullptr;
}

std::vector<Entity*> Scene::getEntitiesAt(Vector2 cell) {
    static_cast<void>(cell);
    // A scene without cells has nobody in them. It used to answer one null entry, which a mover
    // walking the list then dereferenced when a level file named a plain Scene.
    return {};
}

void Scene::removeAllEntities() {
    while (!mEntities.empty())
        removeEntity(mEntities.back());
}

// The scene pointer is set before the hooks so that they can use it, and the lists are filled
// last, so during initialize, registerWithScene and start the entity is not yet found in them. The
// layer, tags and isQuillrun are read after the hooks, which may still set them.
void Scene::addEntity(Entity* entity) {
    if (!entity)
        return;
    entity->scene = this;
    entity->initialize();
    entity->registerWithScene();
    // An entity the scene's enter already started while it waited in the queue is not started
    // a second time when the queue is applied (its handlers would otherwise run twice).
    auto startedEarlier = std::find(mStartedWhileQueued.begin(), mStartedWhileQueued.end(), entity);
    if (startedEarlier != mStartedWhileQueued.end())
        mStartedWhileQueued.erase(startedEarlier);
    else if (isCurrent() && !mHoldStarts)
        entity->start();
    mEntities.push_back(entity);
    if (entity->isQuillrun)
        mTimedEntities.push_back(entity);
    mLayerIndex[entity->layer].push_back(entity);
    for (const std::string& tag : entity->tags)
        mTagIndex[tag].push_back(entity);
}

void Scene::removeEntity(Entity* entity) {
    if (!entity)
        return;
    auto found = std::find(mEntities.begin(), mEntities.end(), entity);
    if (found != mEntities.end()) {
        mEntities.erase(found);
        if (entity->isQuillrun)
            eraseFirst(mTimedEntities, entity);
    }
    // The bucket and tag lists are looked up by the layer and tags the entity has now, so these
    // must be the ones it was added with for its entries to be found.
    auto bucket = mLayerIndex.find(entity->layer);
    if (bucket != mLayerIndex.end())
        eraseFirst(bucket->second, entity);
    for (const std::string& tag : entity->tags) {
        auto list = mTagIndex.find(tag);
        if (list != mTagIndex.end())
            eraseFirst(list->second, entity);
    }
    entity->unregisterFromScene();
    if (isCurrent())
        entity->stop();
    // Cleared last, because unregisterFromScene and stop may still need the scene.
    entity->scene = nullptr;
}

void Scene::flushPendingAdds() {
    // Hooks may queue further entities; those wait for the next update.
    std::vector<Entity*> pending;
    pending.swap(mEntitiesToAdd);
    for (Entity* entity : pending)
        addEntity(entity);
}

void Scene::flushPendingRemoves() {
    std::vector<Entity*> pending;
    pending.swap(mEntitiesToRemove);
    for (Entity* entity : pending)
        removeEntity(entity);
}

// Appends to what the caller already has in out, tag by tag. An entity carrying two of the wanted
// tags is appended twice.
void Scene::getEntitiesWithTags(const std::vector<std::string>& tagList, std::vector<Entity*>& out) const {
    for (const std::string& tag : tagList) {
        // A tag nobody carries adds nothing; the tags after it still count.
        auto list = mTagIndex.find(tag);
        if (list == mTagIndex.end())
            continue;
        out.insert(out.end(), list->second.begin(), list->second.end());
    }
}

bool Scene::isCurrent() const {
    return gEngine && gEngine->mCurrentScene == this;
}

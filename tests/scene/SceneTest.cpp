/*
 * Checks how a scene takes in, starts, updates, indexes and releases its entities, and how one is
 * built from level data. Recording entities write their hooks to one log, which the tests compare
 * with an expected list, so the order counts as much as the calls. Entering a scene starts its
 * entities; each update then applies the queues, makes any requested time step and updates the
 * entities. The scene lists entities by plain pointer, so the fixture or the test keeps them alive
 * and frees them.
 */
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/Serializable.h"
#include "kit/SceneKit.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Log = std::vector<std::string>;
using testkit::RecordingEntity;

class SceneTest : public testkit::SceneFixture {
protected:
    // The fixture owns the entity from here on; the test still has to add it to the scene or put
    // it in a queue.
    RecordingEntity* make(const std::string& name) {
        owned.push_back(std::make_unique<RecordingEntity>(log, name));
        return owned.back().get();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        scene.clear();
    }

    Log log;
    Scene scene;
    std::vector<std::unique_ptr<RecordingEntity>> owned;
};

TEST_F(SceneTest, AddingToASceneNotShownInitializesAndRegistersButDoesNotStart) {
    scene.addEntity(make("a"));
    scene.addEntity(nullptr);
    // The null leaves no trace in the log, and there is no start because the scene is not the
    // current one.
    EXPECT_EQ(log, (Log{"a:initialize", "a:register"}));
    EXPECT_EQ(owned[0]->scene, &scene);
}

TEST_F(SceneTest, HooksRunInOrderOnAddRemoveEnterAndExitOfTheCurrentScene) {
    RecordingEntity* a = make("a");
    scene.addEntity(a);
    enter(scene);
    log.clear();

    RecordingEntity* b = make("b");
    scene.addEntity(b);  // the scene is shown now, so b starts at once
    scene.removeEntity(a);
    // On leaving, the entity is unregistered before it is stopped. Code in a stop hook can
    // therefore not count on still being listed.
    EXPECT_EQ(log, (Log{"b:initialize", "b:register", "b:start", "a:unregister", "a:stop"}));
    EXPECT_EQ(a->scene, nullptr);
    EXPECT_EQ(scene.mEntities, (std::vector<Entity*>{b}));

    log.clear();
    Scene other;
    // The switch is only requested here; the next frame carries it out and stops the entities of
    // the scene being left.
    engine.mNextScene = &other;
    frame();
    EXPECT_EQ(log, (Log{"b:stop"}));
    log.clear();
    enter(scene);
    // The entity stayed listed while the scene was away, so coming back starts it without
    // initializing or registering it again.
    EXPECT_EQ(log.front(), "b:start");
}

TEST_F(SceneTest, RemoveAllEntitiesRemovesTheLastAddedFirst) {
    enter(scene);
    for (const char* name : {"e1", "e2", "e3"})
        scene.addEntity(make(name));
    log.clear();
    scene.removeAllEntities();
    EXPECT_EQ(log, (Log{"e3:unregister", "e3:stop", "e2:unregister", "e2:stop", "e1:unregister", "e1:stop"}));
    EXPECT_TRUE(scene.mEntities.empty());
    EXPECT_TRUE(scene.mTimedEntities.empty());
    // at() would throw if the bucket itself had been erased, so this also shows that it is still
    // there.
    EXPECT_TRUE(scene.mLayerIndex.at(0).empty());  // buckets stay, emptied
}

TEST_F(SceneTest, QueuesAreAppliedAtTheStartOfTheUpdateAddsFirst) {
    RecordingEntity* stays = make("stays");
    RecordingEntity* leaves = make("leaves");
    scene.addEntity(stays);
    scene.addEntity(leaves);
    enter(scene);
    log.clear();

    RecordingEntity* joins = make("joins");
    scene.mEntitiesToAdd.push_back(joins);
    scene.mEntitiesToRemove.push_back(leaves);
    EXPECT_EQ(scene.mEntities.size(), 2u);  // nothing happens before the update
    frame();
    // The newcomer goes through its whole entry and takes part in the same frame, while the one
    // leaving gets neither afterStep nor update. All afterStep calls come before the first update.
    EXPECT_EQ(log, (Log{"joins:initialize", "joins:register", "joins:start", "leaves:unregister", "leaves:stop",
                        "stays:afterStep", "joins:afterStep", "stays:update", "joins:update"}));
    EXPECT_TRUE(scene.mEntitiesToAdd.empty());
    EXPECT_TRUE(scene.mEntitiesToRemove.empty());
}

TEST_F(SceneTest, AnEntityQueuedBeforeTheSceneIsEnteredStartsOnce) {
    // Enter starts what waits in the queue; applying the queue in the first update used to
    // start it again, so its handlers were subscribed and ran twice.
    RecordingEntity* queued = make("queued");
    scene.mEntitiesToAdd.push_back(queued);
    enter(scene);
    frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "queued:start"), 1);
    EXPECT_EQ(scene.mEntities, (std::vector<Entity*>{queued}));

    // Queued again after an exit and entered again: started once more, again only once.
    scene.removeEntity(queued);
    // With no next scene the frame just leaves the current one, so the entity below is queued
    // while nothing is shown.
    engine.mNextScene = nullptr;
    frame();
    scene.mEntitiesToAdd.push_back(queued);
    log.clear();
    enter(scene);
    EXPECT_EQ(std::count(log.begin(), log.end(), "queued:start"), 1);
}

TEST_F(SceneTest, AnEntityQueuedWhileShownStartsWhenTheQueueIsApplied) {
    enter(scene);
    RecordingEntity* queued = make("queued");
    scene.mEntitiesToAdd.push_back(queued);
    // The entity was queued after the scene was entered, so only applying the queue can start it.
    frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "queued:start"), 1);
}

TEST_F(SceneTest, OneTimeDirectionRequestMakesOneStepOfUnhandledTimedEntities) {
    RecordingEntity* timed = make("timed");
    RecordingEntity* handled = make("handled");
    RecordingEntity* untimed = make("untimed");
    // Set before adding, because registration decides then whether the entity joins the timed
    // ones. Without it the entity gets update alone.
    untimed->isQuillrun = false;
    for (RecordingEntity* entity : {timed, handled, untimed})
        scene.addEntity(entity);
    enter(scene);

    struct Case {
        std::int32_t direction;
        const char* expectedStep;  // null: no step
    };
    // 0 asks for a step forward and 1 for a step backward. 2 asks for none, and another value such
    // as 7 makes no step either.
    for (const Case& test : {Case{0, "timed:stepForward"}, Case{1, "timed:stepBackward"}, Case{2, nullptr},
                             Case{7, nullptr}}) {
        // Set afresh for each case, since the update clears it. While it is set, the entity is
        // left out of the step but still gets afterStep and update.
        handled->mHandledThisTurn = true;
        scene.mTimeDirection = test.direction;
        log.clear();
        scene.update();
        Log expected{"timed:afterStep", "handled:afterStep"};
        if (test.expectedStep)
            expected.push_back(test.expectedStep);
        expected.insert(expected.end(), {"timed:update", "handled:update", "untimed:update"});
        EXPECT_EQ(log, expected) << "direction " << test.direction;
        // A served request goes back to 2, so the step is not repeated in the next update. A value
        // that made no step stays as it was.
        EXPECT_EQ(scene.mTimeDirection, test.expectedStep ? 2 : test.direction);
        EXPECT_FALSE(handled->mHandledThisTurn);  // cleared after every update
        EXPECT_EQ(scene.mLastTimeDirection, 0);   // the base steps leave it alone
    }
}

TEST_F(SceneTest, TagIndexKeepsTheTagsHeldWhenAdded) {
    RecordingEntity* door = make("door");
    door->addTag("Door");
    RecordingEntity* both = make("both");
    both->addTag("Wall");
    both->addTag("Door");
    scene.addEntity(door);
    scene.addEntity(both);
    door->addTag("Wall");  // after joining: not indexed

    std::vector<Entity*> found;
    scene.getEntitiesWithTags({"Door", "Wall"}, found);
    // The results are appended tag by tag and not merged: "Door" gives door and both, then "Wall"
    // gives both again.
    EXPECT_EQ(found, (std::vector<Entity*>{door, both, both}));

    found.clear();
    // A tag nobody carries adds nothing, and the search goes on (it used to stop there).
    scene.getEntitiesWithTags({"Goal", "Door"}, found);
    EXPECT_EQ(found, (std::vector<Entity*>{door, both}));

    both->removeTag("Door");
    scene.removeEntity(both);  // leaves only the lists of its current tags
    found.clear();
    scene.getEntitiesWithTags({"Door"}, found);
    EXPECT_EQ(found, (std::vector<Entity*>{door, both}));
}

TEST_F(SceneTest, RemovingAnEntityThatIsNotThereStillRunsItsHooks) {
    RecordingEntity* stranger = make("stranger");
    // Set by hand, as the entity was never added, so the null expected below shows that the
    // removal resets it.
    stranger->scene = &scene;
    scene.removeEntity(stranger);
    // No stop follows the unregister, because this scene is not being shown.
    EXPECT_EQ(log, (Log{"stranger:unregister"}));
    EXPECT_EQ(stranger->scene, nullptr);
}

TEST_F(SceneTest, ClearEmptiesEverythingWithoutHooks) {
    scene.addEntity(make("a"));
    scene.mEntitiesToAdd.push_back(make("b"));
    log.clear();
    scene.clear();
    EXPECT_TRUE(log.empty());
    // Unlike removeAllEntities, which leaves empty buckets behind, clear drops the layer and tag
    // indexes altogether, along with what waits in the queue.
    EXPECT_TRUE(scene.mEntities.empty() && scene.mTimedEntities.empty() && scene.mEntitiesToAdd.empty() &&
                scene.mLayerIndex.empty() && scene.mTagIndex.empty());
}

// Builds the data of a level: a scene element with one entityContainer child that holds the
// entities. Each entity's layer is its place in the list, so the loaded order can be read back
// from the layers.
DataElement levelElement(const char* sceneClass, int entityCount) {
    DataElement scene;
    scene.name = "Scene";
    scene.setParam("typeHash", typeHashOf(sceneClass));
    DataElement* list = scene.createChild();
    list->name = "entityContainer";
    for (int i = 0; i < entityCount; ++i) {
        DataElement* entity = list->createChild();
        entity->name = "Entity";
        entity->setParam("typeHash", typeHashOf("Entity"));
        entity->setParam("layer", std::to_string(i));
    }
    return scene;
}

TEST(SceneLoadTest, LoadedSceneHoldsItsEntitiesInFileOrderAsIfAdded) {
    std::unique_ptr<Serializable> made(createSceneFromNode(levelElement("Scene", 3)));
    auto* scene = dynamic_cast<Scene*>(made.get());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mEntities.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scene->mEntities[i]->layer, i);
        EXPECT_EQ(scene->mEntities[i]->scene, scene);
        EXPECT_EQ(scene->mLayerIndex.at(i), (std::vector<Entity*>{scene->mEntities[i]}));
    }
    // A plain Entity is timed by default, so both lists hold the same entities in the same order.
    EXPECT_EQ(scene->mTimedEntities, scene->mEntities);
    // Nothing is left waiting for the first update: the loaded entities are already fully
    // registered.
    EXPECT_TRUE(scene->mEntitiesToAdd.empty());
    EXPECT_EQ(scene->mSourceElement.name, "Scene");
    // The scene does not own its entities, so the test deletes them; made then frees the scene
    // itself.
    for (Entity* entity : scene->mEntities)
        delete entity;
}

TEST(SceneLoadTest, PlainSceneFromALevelFileHasNobodyInItsCells) {
    // It used to answer one null entry, which a mover walking the list dereferenced.
    std::unique_ptr<Serializable> made(createSceneFromNode(levelElement("Scene", 0)));
    auto* scene = dynamic_cast<Scene*>(made.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getEntitiesAt(Vector2(0.0f, 0.0f)).empty());
    // Neither a negative cell nor a high one matters here, since a plain scene has no grid to look
    // in.
    EXPECT_TRUE(scene->getEntitiesAt(Vector2(-3.0f, 7.0f)).empty());
}

TEST(SceneLoadTest, CloneMakesAPlainDefaultScene) {
    Scene original;
    // A limit other than the default shows that clone takes nothing over from the original: the
    // copy has 100 again, and an id of its own.
    original.maxLayer = 7;
    std::unique_ptr<Scene> copy(original.clone());
    EXPECT_STREQ(copy->className(), "Scene");
    EXPECT_EQ(copy->maxLayer, 100u);
    EXPECT_EQ(copy->mTimeDirection, 2);
    EXPECT_NE(copy->id, original.id);
}

} // namespace

/*
 * Checks the order in which a scene draws, how collision masks hold points and meet each other,
 * and which entity the pointer picks. Recording entities write their draws to a shared log, so one
 * expected list fixes both what is drawn and in which order. The box tests attach masks through
 * boxOn, which computes the corner points at once instead of waiting for an update. The drawing
 * tests and the test of meeting boxes install an engine of their own as gEngine and put the former
 * one back.
 */
#include "gameplay/objects/Hole.h"
#include "kit/SceneKit.h"
#include "scene/AABB.h"
#include "scene/Polygons.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Log = std::vector<std::string>;
using testkit::RecordingEntity;

class RenderTest : public ::testing::Test {
protected:
    RecordingEntity* add(const std::string& name, std::uint32_t layer, bool visible = true) {
        owned.push_back(std::make_unique<RecordingEntity>(log, name));
        RecordingEntity* entity = owned.back().get();
        // Both values are set before the entity joins: the layer decides its bucket, and without
        // dynamicLayer no row is added to it.
        entity->dynamicLayer = false;
        entity->layer = layer;
        entity->isVisible = visible;
        scene.addEntity(entity);
        return entity;
    }
    Log drawn() {
        // Joining the scene has already logged hooks, and an earlier render may have logged draws;
        // clearing leaves this render alone in the result.
        log.clear();
        scene.render();
        return log;
    }
    void SetUp() override {
        previous = gEngine;
        gEngine = &engine;
    }
    void TearDown() override {
        gEngine = previous;
        // The entities in owned are destroyed before the scene, which is declared earlier, so the
        // scene must drop its pointers first.
        scene.clear();
    }

    Engine engine;
    Engine* previous = nullptr;
    Log log;
    Scene scene;
    std::vector<std::unique_ptr<RecordingEntity>> owned;
};

TEST_F(RenderTest, HighestLayerIsDrawnFirstAndBucketsAboveMaxLayerNever) {
    add("front", 0);
    add("back", 100);
    add("middle", 5);
    add("middle2", 5);
    add("beyond", 150);  // the bucket exists but lies above maxLayer 100
    add("hidden", 5, false);
    // Entities sharing a layer are drawn in the order they were added, so middle comes before
    // middle2.
    EXPECT_EQ(drawn(), (Log{"back:draw", "middle:draw", "middle2:draw", "front:draw"}));

    // Raising the limit is enough to bring layer 150 into the walk; the entity need not be added
    // again.
    scene.maxLayer = 200;
    EXPECT_EQ(drawn().front(), "beyond:draw");
}

TEST_F(RenderTest, DebugDrawingWalksEveryEntityVisibleOrNot) {
    add("shown", 1);
    add("hidden", 0, false);
    engine.mDebugDraw = true;
    EXPECT_EQ(drawn(), (Log{"shown:draw", "shown:drawDebug", "hidden:drawDebug"}));
}

TEST_F(RenderTest, SetLayerMovesBetweenBucketsAndClampsToMaxLayer) {
    RecordingEntity* a = add("a", 3);
    RecordingEntity* b = add("b", 3);
    // The qualified call runs Entity's own version, whatever a derived class overrides.
    a->Entity::setLayer(3);  // its own layer: moves to the end of the bucket, drawn last there
    EXPECT_EQ(scene.mLayerIndex.at(3), (std::vector<Entity*>{b, a}));

    // Bucket 500 is not made: the entity leaves bucket 3 and lands in 100, the scene's limit.
    a->Entity::setLayer(500);
    EXPECT_EQ(a->layer, 100u);
    EXPECT_EQ(scene.mLayerIndex.at(100), (std::vector<Entity*>{a}));
    EXPECT_EQ(scene.mLayerIndex.at(3), (std::vector<Entity*>{b}));

    Entity loose;
    loose.setLayer(500);  // in no scene: stored unclamped
    EXPECT_EQ(loose.layer, 500u);
}

// A box mask of the given half-extents on an entity at `at`.
AABB* boxOn(Entity& entity, Vector2 at, int halfWidth, int halfHeight) {
    // The position comes first because updateBounds computes the corners from it.
    entity.position = at;
    auto* box = new AABB(&entity, Vector2());
    box->width = halfWidth;
    box->height = halfHeight;
    // The old mask is freed here, so a box pointer from an earlier call on the same entity is dead
    // after this one.
    delete entity.collisionMask;
    entity.collisionMask = box;
    box->updateBounds();
    return box;
}

TEST(CollisionMaskTest, BoxHoldsPointsOnItsEdgesOnlyWhileCollidable) {
    Entity owner;
    AABB* box = boxOn(owner, Vector2(100.0f, 50.0f), 10, 20);
    // Width and height are half-extents: 100 - 10 = 90 and 50 - 20 = 30, so the box measures 20 by
    // 40.
    EXPECT_EQ(box->minimumPoint, Vector2(90.0f, 30.0f));
    EXPECT_EQ(box->maximumPoint, Vector2(110.0f, 70.0f));
    struct Case {
        Vector2 point;
        bool inside;
    };
    for (const Case& test : {Case{{90.0f, 30.0f}, true}, Case{{110.0f, 70.0f}, true}, Case{{100.0f, 50.0f}, true},
                             Case{{110.01f, 70.0f}, false}, Case{{89.99f, 50.0f}, false}}) {
        EXPECT_EQ(box->containsPoint(test.point), test.inside) << test.point.x << "," << test.point.y;
    }
    owner.isCollidable = false;
    // The point is the box's own centre, so only the owner's flag can make it fail.
    EXPECT_FALSE(box->containsPoint(Vector2(100.0f, 50.0f)));
}

TEST(CollisionMaskTest, BaseMaskAndPolygonsHoldNothingAndMeetNothing) {
    Entity owner;
    CollisionMask base(&owner, Vector2());
    Polygons polygons;
    AABB* box = boxOn(owner, Vector2(), 50, 50);
    for (CollisionMask* mask : {static_cast<CollisionMask*>(&base), static_cast<CollisionMask*>(&polygons)}) {
        EXPECT_FALSE(mask->containsPoint(Vector2()));
        EXPECT_FALSE(mask->intersects(*box));
        EXPECT_FALSE(mask->extraTest());
    }
    EXPECT_FALSE(base.hasShape());
    // Polygons reports a shape although it holds no point, so hasShape alone does not tell whether
    // a mask can be hit.
    EXPECT_TRUE(polygons.hasShape());
}

TEST(CollisionMaskTest, BoxPointsFollowTheOwnerEveryUpdate) {
    Entity owner;
    AABB* box = boxOn(owner, Vector2(), 5, 5);
    // These corners do not match the owner, so the update has to overwrite them: 20 - 5 = 15 and
    // 20 + 5 = 25 across.
    box->minimumPoint = Vector2(0.0f, 0.0f);  // as read from data
    box->maximumPoint = Vector2(5.0f, 5.0f);
    owner.position = Vector2(20.0f, 0.0f);
    owner.update();
    EXPECT_EQ(box->minimumPoint, Vector2(15.0f, -5.0f));
    EXPECT_EQ(box->maximumPoint, Vector2(25.0f, 5.0f));
}

class PickTest : public testkit::SceneFixture {
protected:
    void TearDown() override {
        SceneFixture::TearDown();
        scene.clear();
    }
    Scene scene;
};

TEST_F(PickTest, FirstAddedOfOverlappingMasksIsPickedWhateverTheLayers) {
    Entity below, above, shapeless, none;
    below.layer = 50;
    above.layer = 0;
    shapeless.collisionMask = new Polygons();
    shapeless.collisionMask->mOwner = &shapeless;
    boxOn(below, Vector2(0.0f, 0.0f), 40, 40);
    boxOn(above, Vector2(10.0f, 0.0f), 40, 40);
    // The order of adding decides here: below joins before above, although its layer 50 is drawn
    // behind layer 0.
    for (Entity* entity : {&none, &shapeless, &below, &above})
        scene.addEntity(entity);

    // Across, below covers -40 to 40 and above covers -30 to 50. So 20 lies in both, 45 only in
    // above and 300 in neither.
    pointAt(Vector2(20.0f, 0.0f));
    EXPECT_EQ(scene.getEntityUnderMouse(), &below);  // passes over the entity without a mask and the Polygons
    pointAt(Vector2(45.0f, 0.0f));
    EXPECT_EQ(scene.getEntityUnderMouse(), &above);
    pointAt(Vector2(300.0f, 0.0f));
    EXPECT_EQ(scene.getEntityUnderMouse(), nullptr);

    // The camera turns the virtual-screen pointer into the scene's world.
    scene.cameraPos = Vector2(100.0f, 0.0f);
    scene.cameraZoom = 2.0f;
    pointAt(Vector2(-180.0f, 0.0f));  // world x = 100 - 90 = 10
    EXPECT_EQ(scene.getEntityUnderMouse(), &below);
    // The entities are locals and die before TearDown runs, so the scene has to let go of them
    // here.
    scene.clear();
}

TEST_F(PickTest, PolygonsMaskAloneIsNeverPicked) {
    Hole hole;
    hole.collisionMask = new Polygons();
    scene.addEntity(&hole);
    pointAt(Vector2());
    EXPECT_EQ(scene.getEntityUnderMouse(), nullptr);
    scene.clear();
}

TEST(CollisionMaskTest, BoxesMeetWhenOverlappingOrWhenOneReachesTheOtherWithinTheFrame) {
    Engine engine;
    Engine* previous = gEngine;
    gEngine = &engine;
    // With a frame of one second, motion per second and motion per frame are the same number.
    engine.mDeltaTime = 1.0;
    Entity a, b;
    AABB* still = boxOn(a, Vector2(0.0f, 0.0f), 10, 10);
    AABB* mover = boxOn(b, Vector2(25.0f, 0.0f), 10, 10);
    // The right edge of one is at 10 and the left edge of the other at 25 - 10 = 15.
    EXPECT_FALSE(still->intersects(*mover));  // 5 apart, no relative motion

    // The offsets stand for the motion: the other's minus this one's, per second of frame.
    struct Case {
        float motion;
        bool meets;
    };
    // The gap is 5: -6 crosses it, -5 just touches and counts, -4 stops 1 short, and 6 moves away.
    for (const Case& test : {Case{-6.0f, true}, Case{-5.0f, true}, Case{-4.0f, false}, Case{6.0f, false}}) {
        mover->position = Vector2(test.motion, 0.0f);
        EXPECT_EQ(still->intersects(*mover), test.meets) << test.motion;
    }

    // boxOn deletes the former box, so the pointer must be taken anew. The new box has no offset,
    // hence no motion, and its left edge at 5 lies inside the other's right edge at 10.
    mover = boxOn(b, Vector2(15.0f, 0.0f), 10, 10);
    EXPECT_TRUE(still->intersects(*mover));  // overlapping now
    a.isCollidable = false;
    EXPECT_FALSE(still->intersects(*mover));
    gEngine = previous;
}

} // namespace

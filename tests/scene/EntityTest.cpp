/*
 * Checks what an entity owns and does by itself, then the Hole, Wall and Waypoint kinds, their
 * loading from data and the type registry behind it. A counting graphic takes the place of a real
 * one, so draws, outlines and deletions can be read as plain numbers. The loading tests share one
 * data element built by hand, turn it into an object through createEntityFromNode and, in one
 * case, write it back and compare the text. Entities put into a scene stay owned by the test,
 * which takes them out again before it ends.
 */
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Wall.h"
#include "gameplay/objects/Waypoint.h"
#include "graphics/Graphic.h"
#include "kit/SceneKit.h"
#include "scene/AABB.h"
#include "scene/Entity.h"
#include "scene/Polygons.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A graphic that counts its draws and notes its destruction.
class CountingGraphic : public Graphic {
public:
    // The counter is borrowed and must outlive the graphic, because the destructor writes to it.
    // With null, the destruction goes uncounted.
    explicit CountingGraphic(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~CountingGraphic() override {
        if (mDestroyed)
            ++*mDestroyed;
    }
    const char* className() const override { return "CountingGraphic"; }
    void update() override { ++updates; }
    void draw() override { ++draws; }
    void drawOutline() override { ++outlines; }
    void drawEditorHighlight(const Vector4*) override {}

    int draws = 0;
    int updates = 0;
    int outlines = 0;

private:
    int* mDestroyed;
};

TEST(EntityTest, SetGraphicDeletesThePreviousGraphicAndDrawsInWorldSpace) {
    // The replaced graphic used to be left behind, leaked.
    int destroyed = 0;
    {
        // The entity sits in an inner block so that its destructor has run before the last count
        // is read. The counter is declared outside because that destructor still adds to it.
        Entity entity;
        auto* first = new CountingGraphic(&destroyed);
        entity.setGraphic(first);
        EXPECT_EQ(first->mOwner, &entity);
        auto* second = new CountingGraphic(&destroyed);
        // Set to true beforehand, so the false expected below can only come from setGraphic
        // clearing it.
        second->mScreenSpace = true;
        entity.setGraphic(second);
        // The first graphic is gone from here on, so its pointer must not be used again.
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(second->mScreenSpace);
        entity.setGraphic(second);  // the same one again stays
        // Deleting the old graphic without comparing it to the new one would make this 2 and leave
        // the entity with a freed pointer.
        EXPECT_EQ(destroyed, 1);

        // A caller that keeps two graphics takes the attached one back before switching.
        std::unique_ptr<Graphic> kept(entity.takeGraphic());
        entity.setGraphic(nullptr);
        // takeGraphic has given up ownership, so setting null finds nothing to delete and the
        // count stays at 1.
        EXPECT_EQ(destroyed, 1);
        entity.draw();  // no graphic: nothing
        entity.setGraphic(new CountingGraphic(&destroyed));
    }
    // One from the replacement, one from kept and one from the graphic set last make 3. Being
    // declared later, kept is destroyed before the entity.
    EXPECT_EQ(destroyed, 3);  // the entity deletes its own; the kept one went with its holder
}

TEST(EntityTest, DrawingAndUpdatingFollowTheFlags) {
    Entity entity;
    auto* graphic = new CountingGraphic();
    entity.setGraphic(graphic);
    entity.draw();
    entity.isVisible = false;
    entity.draw();
    entity.drawInEditor();  // the editor's view ignores visibility
    entity.drawDebug();
    // The first draw and the editor's draw make two; the draw made while isVisible was false adds
    // none.
    EXPECT_EQ(graphic->draws, 2);
    EXPECT_EQ(graphic->outlines, 1);

    entity.collisionMask = new CollisionMask(&entity, Vector2());
    entity.update();  // a shapeless mask is left alone
    // A plain entity accepts the move even with no scene or grid around it, unlike Wall, which
    // refuses.
    EXPECT_TRUE(entity.tryMove(Vector2(1.0f, 0.0f)));
    entity.stepBackward();
    EXPECT_TRUE(entity.mHandledThisTurn);
}

TEST(EntityTest, TagsCompareWholeStringsAndRemoveEveryCopy) {
    Entity entity;
    // "Box" goes in twice on purpose: addTag does not filter duplicates, so removeTag has to erase
    // each match and not just the first.
    for (const char* tag : {"Box", "Wall", "Box"})
        entity.addTag(tag);
    EXPECT_TRUE(hasTag("Box", entity.tags));
    EXPECT_FALSE(hasTag("box", entity.tags));
    EXPECT_FALSE(hasTag("BoxInHole", entity.tags));
    entity.removeTag("Box");
    EXPECT_EQ(entity.tags, (std::vector<std::string>{"Wall"}));
    // Removing a tag the entity does not carry changes nothing.
    entity.removeTag("Goal");
    EXPECT_EQ(entity.tags, (std::vector<std::string>{"Wall"}));
    // The mirror of the "BoxInHole" check above: there the searched text is longer than the stored
    // tag, here it is shorter. Together they rule out prefix matching in either direction.
    EXPECT_FALSE(hasTag("Box", {"BoxInHole"}));
}

TEST(EntityTest, PropertyTableStartsWithTheEntityRowsAndTwentySpacers) {
    const PropertyTable& table = Entity::properties();
    // Ten named rows at indexes 0 to 9 and twenty spacers at 10 to 29 make 30. The checks go by
    // index, so reordering rows fails as surely as losing one.
    ASSERT_EQ(table.size(), 30u);
    const char* names[] = {"id", "position", "gridPos", "isVisible", "isCollidable", "isQuillrun",
                           "graphic", "collisionMask", "layer", "dynamicLayer"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_STREQ(table[i].name, names[i]);
    for (std::size_t i = 10; i < 30; ++i)
        EXPECT_STREQ(table[i].name, "_SEPARATOR_");
    // Hole has the same number of rows, so it adds none of its own.
    EXPECT_EQ(Hole().getProperties().size(), 30u);
}

TEST(LevelObjectTest, KindsTagThemselvesAndTakePartInTimeAsTheirKindSays) {
    struct Case {
        std::unique_ptr<GridEntity> entity;
        const char* tag;
        bool timed;
        bool dynamicLayer;
    };
    Case cases[] = {
        {std::make_unique<Hole>(), "Hole", false, true},
        {std::make_unique<Wall>(), "Wall", true, true},
        {std::make_unique<Waypoint>(), "Waypoint", true, false},
    };
    for (Case& test : cases) {
        Scene scene;
        // Adding runs initialize, which is where the kind puts on its tag. These objects were
        // constructed directly and pass through it once, so they carry one copy.
        scene.addEntity(test.entity.get());
        EXPECT_EQ(test.entity->tags, (std::vector<std::string>{test.tag}));
        EXPECT_EQ(scene.mTimedEntities.size(), test.timed ? 1u : 0u) << test.tag;
        EXPECT_EQ(test.entity->dynamicLayer, test.dynamicLayer) << test.tag;
        std::vector<Entity*> found;
        // The search finds the entity because initialize sets the tag before registration files
        // the entity in the tag index.
        scene.getEntitiesWithTags({test.tag}, found);
        EXPECT_EQ(found.size(), 1u);
        scene.removeEntity(test.entity.get());
    }
}

TEST(LevelObjectTest, WallRefusesEveryMoveAndTargetsItsPosition) {
    Wall wall;
    // Set before joining, since the target is expected to be in place straight after addEntity. A
    // position other than zero keeps a default target from passing.
    wall.position = Vector2(30.0f, 40.0f);
    Scene scene;
    scene.addEntity(&wall);
    EXPECT_EQ(wall.mTargetPosition, wall.position);
    for (Vector2 direction : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)})
        EXPECT_FALSE(wall.tryMove(direction));
    scene.removeEntity(&wall);
}

TEST(LevelObjectTest, WaypointDrawsOnlyInTheEditor) {
    Waypoint waypoint;
    auto* graphic = new CountingGraphic();
    waypoint.setGraphic(graphic);
    waypoint.draw();
    EXPECT_EQ(graphic->draws, 0);
    waypoint.drawInEditor();
    EXPECT_EQ(graphic->draws, 1);
}

// Builds the data of one entity with a Polygons mask as its child. The readers find the class by
// typeHash, and the child must be named after the property it fills, here collisionMask.
DataElement entityElement(const char* className) {
    DataElement element;
    element.name = className;
    element.setParam("typeHash", typeHashOf(className));
    element.setParam("id", "0");
    DataElement* mask = element.createChild();
    mask->name = "collisionMask";
    mask->setParam("typeHash", typeHashOf("Polygons"));
    mask->setParam("num_of_vertices", "4");
    // Written in the six-decimal form the writer uses, so the round trip can compare plain text.
    mask->setParam("scale", "3.000000,2.000000");
    return element;
}

TEST(LevelObjectTest, LoadedHoleAndWallCarryTheirTagTwiceUntilRemovedAtOnce) {
    for (const char* className : {"Hole", "Wall"}) {
        std::unique_ptr<Serializable> made(createEntityFromNode(entityElement(className)));
        // Only a view of the loaded object: made keeps the ownership.
        auto* entity = dynamic_cast<Entity*>(made.get());
        ASSERT_NE(entity, nullptr) << className;
        Scene scene;
        scene.addEntity(entity);  // initialized a second time
        EXPECT_EQ(entity->tags, (std::vector<std::string>{className, className}));
        ASSERT_NE(entity->collisionMask, nullptr);
        EXPECT_EQ(entity->collisionMask->mOwner, entity);  // owners set by the post-load
        // Taking away just the first match would leave one of the two copies behind.
        entity->removeTag(className);
        EXPECT_TRUE(entity->tags.empty());
        scene.removeEntity(entity);
    }
}

TEST(LevelObjectTest, PolygonsMaskLoadsAndSavesBackWithItsThreeKeys) {
    std::unique_ptr<Serializable> made(createEntityFromNode(entityElement("Hole")));
    auto* hole = dynamic_cast<Hole*>(made.get());
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(dynamic_cast<Polygons*>(hole->collisionMask), nullptr);

    DataElement written;
    serializeObject(written, hole->getProperties(), *hole, "Hole");
    const DataElement* mask = written.findChild("collisionMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParam("typeHash", ""), typeHashOf("Polygons"));
    EXPECT_EQ(mask->getParam("num_of_vertices", ""), "4");
    EXPECT_EQ(mask->getParam("scale", ""), "3.000000,2.000000");
    // The source element gave the mask no position, yet the writer puts out the default, so a
    // saved mask can hold a key its source lacked.
    EXPECT_EQ(mask->getParam("position", ""), "0.000000,0.000000");
}

TEST(LevelObjectTest, RegistriesKnowTheClassesAndClonesMakeTheirOwnClass) {
    for (const char* name : {"Entity", "Hole", "Wall", "Waypoint"}) {
        const TypeEntry* entry = findType(TypeFamily::Entity, typeHashOf(name));
        ASSERT_NE(entry, nullptr) << name;
        std::unique_ptr<Serializable> copy(entry->prototype->clone());
        // A class that failed to override clone would hand back its base class here, and the name
        // would differ.
        EXPECT_STREQ(copy->className(), name);
    }
    for (const char* name : {"CollisionMask", "AABB", "Polygons"})
        EXPECT_NE(findType(TypeFamily::CollisionMask, typeHashOf(name)), nullptr) << name;
    EXPECT_NE(findType(TypeFamily::Scene, typeHashOf("Scene")), nullptr);
    // GridEntity is the common base of the three kinds, but it has no entry of its own, so data
    // cannot name it as a type.
    EXPECT_EQ(findType(TypeFamily::Entity, typeHashOf("GridEntity")), nullptr);
}

} // namespace

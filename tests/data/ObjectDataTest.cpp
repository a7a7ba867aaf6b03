// The object writer, reader and printer on a small scene of entities with graphics, masks,
// resources and an embedded grid.
#include "ProbeTypes.h"
#include "TreeShape.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/PropertyPrinter.h"
#include "data/TypeRegistry.h"

#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using Names = std::vector<std::string>;

// An entity class without a registry entry.
class ProbeStray : public ProbeEntity {
public:
    static constexpr const char* kClassName = "ProbeStray";
    // The clone is a new default object: none of this one's fields are carried over.
    Serializable* clone() const override { return new ProbeStray(); }
    const char* className() const override { return kClassName; }
};

class ObjectDataTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the hooks go in before every body
    // and come out after it, even when a failed ASSERT ends the body early.
    void SetUp() override { probe::installResourceHooks(); }
    void TearDown() override { probe::removeResourceHooks(); }

    // A scene with a door (graphic with texture and built-in mesh, mask) and a bare wall.
    void buildScene(ProbeScene& scene) {
        scene.cameraZoom = 2.0f;
        scene.grid.columns = 3;
        auto* door = new ProbeDoor;
        door->open = true;
        door->position = Vector2(64.0f, -32.0f);
        door->graphic = new ProbeGraphic;
        // The four channels hold different values, so a reader that put another channel into b
        // would be noticed: the test expects b to come back as 30.
        door->graphic->color = Color{10, 20, 30, 255};
        door->graphic->texture = std::make_shared<ProbeResource>();
        door->graphic->texture->file = "door.png";
        door->graphic->mesh = probe::gBuiltinSquare;
        door->mask = new ProbeMask;
        door->mask->radius = 12.5f;
        // The order in this list is the row order the writer numbers: the door gets index 0 and
        // the wall index 1.
        scene.entities = {door, new ProbeWall};
    }
};

TEST_F(ObjectDataTest, SceneLayoutReadsBackToTheSameTree) {
    ProbeScene scene;
    buildScene(scene);
    DataElement root;
    // The scene is written into a child of the root, because the root itself is what gets saved;
    // after loading, the scene is found again as children[0].
    DataElement& element = *root.createChild();
    serializeObject(element, scene.getProperties(), scene, "Scene");

    // The layout of a level: values, then children in row order; ids only where a parent wrote them.
    EXPECT_EQ(childNames(element), (Names{"entityContainer", "grid"}));
    EXPECT_EQ(element.findParam("id"), nullptr);
    EXPECT_EQ(element.getParam("typeHash", ""), typeHashOf("ProbeScene"));
    EXPECT_EQ(element.getParam("cameraZoom", ""), "2.000000");
    const DataElement& container = *element.children[0];
    EXPECT_EQ(childNames(container), (Names{"ProbeDoor", "ProbeWall"}));
    const DataElement& door = *container.children[0];
    EXPECT_EQ(door.getParam("index", ""), "0");
    EXPECT_EQ(container.children[1]->getParam("index", ""), "1");
    // The expected id is taken from the live object, since nothing here assigns one; a fixed
    // number would tie the test to how ids are handed out.
    EXPECT_EQ(door.getParam("id", ""), std::to_string(scene.entities[0]->id));
    EXPECT_EQ(door.getParam("_SEPARATOR_", ""), "0");
    EXPECT_EQ(door.getParam("isOpen", ""), "true");
    EXPECT_EQ(childNames(door), (Names{"graphic", "collisionMask"}));  // the empty sound writes nothing
    const DataElement& graphic = *door.children[0];
    EXPECT_EQ(graphic.getParam("id", ""), std::to_string(scene.entities[0]->graphic->id));
    EXPECT_EQ(childNames(graphic), (Names{"texture", "SquareMesh"}));
    EXPECT_EQ(graphic.children[0]->findParam("id"), nullptr);
    // A built-in mesh is written as an element name with no parameters, so that name is all the
    // reader has to go by.
    EXPECT_TRUE(graphic.children[1]->params.empty());
    EXPECT_EQ(element.children[1]->findParam("id"), nullptr);
    EXPECT_EQ(element.children[1]->getParam("typeHash", ""), typeHashOf("ProbeGrid"));

    testkit::TempDir dir;
    ASSERT_TRUE(root.saveFile(dir.file("level.arc"), false));
    DataElement loaded;
    ASSERT_TRUE(loaded.loadFile(dir.file("level.arc"), false));
    // The unique_ptr owns the scene that was read, while readScene and readDoor only borrow from
    // it and must not be deleted.
    std::unique_ptr<Serializable> read(createSceneFromNode(*loaded.children[0]));
    auto* readScene = dynamic_cast<ProbeScene*>(read.get());
    ASSERT_NE(readScene, nullptr);

    ASSERT_EQ(readScene->entities.size(), 2u);
    auto* readDoor = dynamic_cast<ProbeDoor*>(readScene->entities[0]);
    ASSERT_NE(readDoor, nullptr);
    EXPECT_TRUE(readDoor->open);
    EXPECT_EQ(readDoor->position, Vector2(64.0f, -32.0f));
    // The counter shows that the step after loading ran exactly once for the door, neither skipped
    // nor repeated while its graphic and mask were read.
    EXPECT_EQ(readDoor->postLoads, 1);
    ASSERT_NE(readDoor->graphic, nullptr);
    EXPECT_EQ(readDoor->graphic->color.b, 30);
    ASSERT_NE(readDoor->graphic->texture, nullptr);
    EXPECT_EQ(readDoor->graphic->texture->file, "door.png");
    EXPECT_EQ(readDoor->graphic->mesh, probe::gBuiltinSquare);  // found by its built-in name
    ASSERT_NE(readDoor->mask, nullptr);
    EXPECT_EQ(readDoor->mask->radius, 12.5f);
    EXPECT_NE(dynamic_cast<ProbeWall*>(readScene->entities[1]), nullptr);
    EXPECT_EQ(readScene->grid.columns, 3u);
    // The grid is a value inside the scene rather than an object made from a class hash, yet it
    // gets its own single call as well.
    EXPECT_EQ(readScene->grid.postLoads, 1);
    // A scene read from a child of a loaded root has no path, but keeps a copy of its element.
    EXPECT_EQ(readScene->sourcePath, "");
    EXPECT_EQ(treeShape(readScene->sourceElement), treeShape(*loaded.children[0]));

    // Writing the scene that was read closes the circle. The shapes include the parameters, so the
    // ids must also survive the file: objects that took new ids while being read would make the
    // two trees differ.
    DataElement again;
    serializeObject(again, readScene->getProperties(), *readScene, "Scene");
    EXPECT_EQ(treeShape(again), treeShape(element));
}

TEST_F(ObjectDataTest, ElementsNamingNoRegisteredClassGiveNoObject) {
    DataElement scene;
    scene.setParam("typeHash", typeHashOf("ProbeScene"));
    DataElement* container = scene.createChild();
    container->name = "entityContainer";
    // These children have no element name, so the class of each new entity comes from its typeHash
    // alone.
    container->createChild()->setParam("typeHash", typeHashOf("ProbeWall"));
    container->createChild()->setParam("typeHash", "123");
    container->createChild()->setParam("typeHash", typeHashOf("ProbeScene"));  // a scene, not an entity
    container->createChild()->setParam("typeHash", typeHashOf("ProbeDoor"));

    ProbeScene target;
    target.entities.push_back(new ProbeWall);
    deserialise(scene, target.getProperties(), target);
    // Two of the four children give an object: "123" matches no class and the scene is no entity.
    // With the wall that was there before, that makes 1 + 2 = 3, and the door is last, at index 2.
    ASSERT_EQ(target.entities.size(), 3u);  // appended after the one it had
    EXPECT_NE(dynamic_cast<ProbeDoor*>(target.entities[2]), nullptr);

    DataElement noHash;
    EXPECT_EQ(createSceneFromNode(noHash), nullptr);
    // This hash does belong to a registered class, so finding the hash is not enough: the entity
    // factory also turns down a class of the wrong kind.
    EXPECT_EQ(createEntityFromNode(scene), nullptr);
}

TEST_F(ObjectDataTest, AnObjectChildReplacesAndFreesTheOwnedObject) {
    ProbeEntity entity;
    entity.graphic = new ProbeGraphic;
    DataElement element;
    DataElement* child = element.createChild();
    child->name = "graphic";
    child->setParam("typeHash", typeHashOf("ProbeGraphic"));
    // A new graphic starts with scale 1,1, so 3,4 can only come from this parameter, which also
    // shows that whole numbers without decimals are accepted.
    child->setParam("scale", "3,4");
    deserialise(element, entity.getProperties(), entity);
    ASSERT_NE(entity.graphic, nullptr);
    EXPECT_EQ(entity.graphic->scale, Vector2(3.0f, 4.0f));

    // A child whose class is unknown leaves the member empty (and the old graphic freed).
    child->setParam("typeHash", typeHashOf("ProbeMask"));
    // The element is the same one with only its hash changed. The graphic made by the first read
    // is not kept as a fallback, so code that uses the member after a read must expect null.
    deserialise(element, entity.getProperties(), entity);
    EXPECT_EQ(entity.graphic, nullptr);
}

TEST_F(ObjectDataTest, ResourcesNamingOneFileShareOneObject) {
    DataElement element;
    for (const char* quality : {"0.5", "0.9"}) {
        DataElement* child = element.createChild();
        child->name = "texture";
        child->setParam("file", "shared.png");
        child->setParam("quality", quality);
    }
    ProbeGraphic first, second;
    // Both texture children are read in order into the same member: the first makes the object
    // with quality 0.5, and the second finds that object by its file name.
    deserialise(element, first.getProperties(), first);
    DataElement other;
    // The child is copied because element still holds the one it has; each tree gets a node of its
    // own.
    other.addChild(new DataElement(*element.children[1]));
    deserialise(other, second.getProperties(), second);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.texture, second.texture);
    EXPECT_EQ(first.texture->quality, 0.5f);  // the second element's properties are not read
    // Three texture children were read, two for first and one for second, and a single object was
    // made for them.
    EXPECT_EQ(probe::gResourcesMade, 1);
}

TEST_F(ObjectDataTest, WriterKeepsAnExistingTypeHashAndWritesBaseRowsFirst) {
    ProbeWall wall;
    DataElement element;
    element.setParam("typeHash", "1");
    serializeObject(element, wall.getProperties(), wall);
    // The second write into the same element shows that writing again is stable: the hash given
    // beforehand stays, and no typeName is added beside it.
    serializeObject(element, wall.getProperties(), wall);
    EXPECT_EQ(element.getParam("typeHash", ""), "1");
    EXPECT_EQ(element.findParam("typeName"), nullptr);

    ProbeEntity entity;
    DataElement plain;
    serializeObject(plain, entity.getProperties(), entity);
    DataElement derived;
    serializeObject(derived, wall.getProperties(), wall);
    // Class and id differ between any two such objects, so they are taken out before comparing.
    // What remains is equal, which means the wall adds no rows of its own to those of its base.
    plain.params.erase("typeHash");
    plain.params.erase("typeName");
    plain.params.erase("id");
    derived.params.erase("typeHash");
    derived.params.erase("typeName");
    derived.params.erase("id");
    EXPECT_EQ(treeShape(plain), treeShape(derived));
    EXPECT_EQ(ProbeDoor::properties().size(), ProbeEntity::properties().size() + 1);
    EXPECT_STREQ(ProbeDoor::properties().front().name, "id");
    EXPECT_STREQ(ProbeDoor::properties().back().name, "isOpen");
}

TEST_F(ObjectDataTest, EntityElementNamesComeFromTheRegistryOrTheArchetypeLink) {
    ProbeScene scene;
    scene.entities = {new ProbeStray, new ProbeDoor};
    DataElement element;
    serializeObject(element, scene.getProperties(), scene, "Scene");
    EXPECT_EQ(childNames(*element.children[0]), (Names{"NULL", "ProbeDoor"}));

    // The variable is static so that the lambda can read it without capturing anything.
    static std::int32_t linkedId = scene.entities[1]->id;
    setArchetypeNameLookup([](const Serializable& entity, std::string& name) {
        // The name is filled in for every entity, but it counts only when the lookup returns true:
        // the stray still gives an empty name below.
        name = "RedDoor";
        return entity.id == linkedId;
    });
    EXPECT_EQ(getTypeName(scene.entities[1]), "RedDoor");
    EXPECT_EQ(getTypeName(scene.entities[0]), "");
    // The lookup stays in force until it is replaced, so it is taken out here; the door then goes
    // back to its registry name.
    setArchetypeNameLookup(nullptr);
    EXPECT_EQ(getTypeName(scene.entities[1]), "ProbeDoor");
    EXPECT_EQ(getTypeName(nullptr), "");

    ProbeScene empty;
    DataElement emptyElement;
    serializeObject(emptyElement, empty.getProperties(), empty);
    // An empty list still writes its container element, unlike an empty object member, which
    // writes nothing.
    EXPECT_EQ(childNames(emptyElement), (Names{"entityContainer", "grid"}));
    EXPECT_TRUE(emptyElement.children[0]->children.empty());
}

TEST_F(ObjectDataTest, PrinterNestsObjectsWithTheirIds) {
    ProbeEntity entity;
    // The ids are fixed by hand because the whole output is compared as text, ids included.
    entity.id = 5;
    entity.graphic = new ProbeGraphic;
    entity.graphic->id = 6;
    entity.graphic->texture = std::make_shared<ProbeResource>();
    entity.graphic->texture->file = "a.png";
    entity.graphic->texture->id = 9;
    testing::internal::CaptureStdout();
    printProperties(entity.getProperties(), entity);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n===class ProbeEntity===\n"
              "id: 5\n"
              "(0,0)\n"
              "isVisible: true\n"
              "graphic: \n"
              "ID: 6\n"  // a graphic's id comes before its dump
              "\n===class ProbeGraphic===\n"
              "color: 0,0,0,0\n"
              "(1,1)\n"
              "texture: \n"
              "\n===class ProbeResource===\n"
              "file: a.png\n"
              "quality: 1\n"
              "=============\n"
              "ID: 9\n"  // a resource's after it
              "mesh: \n"
              "=============\n"
              "collisionMask: \n"
              "layer: 10\n"
              "label: \n"
              "_SEPARATOR_: 0\n_SEPARATOR_: 0\n_SEPARATOR_: 0\n"
              "sound: \n"
              "=============\n");

    ProbeScene scene;
    auto* door = new ProbeDoor;
    scene.entities = {door};
    std::ostringstream address;
    // The address differs from run to run, so the expected text is built from the live pointer;
    // the cast makes the stream print the pointer itself.
    address << static_cast<const void*>(door);
    testing::internal::CaptureStdout();
    printPropertyRows(scene.getProperties(), scene);
    const std::string rows = testing::internal::GetCapturedStdout();
    // Only the container row matters here, so it is searched for within the output, which is shown
    // in full on failure.
    EXPECT_NE(rows.find("entityContainer: \n" + address.str() + "\n"), std::string::npos) << rows;
}

} // namespace

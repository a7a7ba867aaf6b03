// Class names, typeHash texts, the registries and the id counter.
#include "ProbeTypes.h"

#include "data/ObjectReader.h"
#include "data/Serializable.h"
#include "data/TypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The hash is unsigned decimal text without padding: Box gives 4235389806, which is above the
// signed 32-bit range, and Door gives just the seven digits 2855109.
TEST(TypeHashTest, EveryClassThatDataNamesHasItsFixedHash) {
    const std::pair<const char*, const char*> cases[] = {
        {"TestPolygon", "1016142357"},
        {"EnvironmentProp", "108819663"},
        {"Crane", "1223377642"},
        {"OverworldPlayer", "1430100356"},
        {"SoundEntity", "1449017259"},
        {"Hole", "1930791623"},
        {"Player", "1990414300"},
        {"RandomEnvironmentalObject", "2422452845"},
        {"MissileSpawner", "2549413829"},
        {"BackgroundEntity", "2638810566"},
        {"Waypoint", "2737102838"},
        {"Goal", "2816917146"},
        {"Entity", "2830746310"},
        {"Door", "2855109"},
        {"TestPlayer", "311105012"},
        {"Portal", "3139478199"},
        {"Cloud", "3149720050"},
        {"SoundEmitter", "347565910"},
        {"AIPatrol", "372693281"},
        {"CutsceneObject", "3730934586"},
        {"PressurePlate", "3962290542"},
        {"Wall", "411427569"},
        {"Box", "4235389806"},
        {"DeadlockDetector", "993573882"},
        {"GridScene", "2699908947"},
        {"TestScene", "3402920015"},
        {"Scene", "710512695"},
        {"CollisionMask", "3284883335"},
        {"Polygons", "3607287330"},
        {"AABB", "3686256475"},
        {"ParticleEmitter", "1374288731"},
        {"Sprite", "3851249480"},
        {"AnimatedSprite", "3880851265"},
        {"Sound", "2115990856"},
        {"StreamingSound", "346575518"},
        {"Mesh", "580998472"},
        {"Shader", "1238053284"},
        {"Texture", "4206649408"},
        {"FontTexture", "2642054127"},
        {"Grid", "3387917813"},
    };
    for (const auto& [name, hash] : cases)
        EXPECT_EQ(typeHashOf(name), hash) << name;
    EXPECT_EQ(typeNameOf("GridScene"), "class GridScene");
}

// The registry is ordered by the hash as text, not as a number: "1016142357" comes before
// "108819663" because the third characters decide, 1 before 8.
TEST(TypeRegistryTest, RegisteredClassesAreFoundByHashInTextOrder) {
    const TypeEntry* door = findType(TypeFamily::Entity, typeHashOf("ProbeDoor"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name, "ProbeDoor");
    // The cast shows that the prototype really is a ProbeDoor, which the matching name alone would
    // not prove.
    EXPECT_NE(dynamic_cast<ProbeDoor*>(door->prototype.get()), nullptr);
    // Each family has its own registry.
    EXPECT_EQ(findType(TypeFamily::Scene, typeHashOf("ProbeDoor")), nullptr);
    EXPECT_NE(findType(TypeFamily::Scene, typeHashOf("ProbeScene")), nullptr);
    EXPECT_EQ(findType(TypeFamily::Entity, ""), nullptr);

    // Starts empty because the empty string is less than any other text, so the first entry
    // passes. The strict comparison below also rules out an empty key.
    std::string previous;
    for (const auto& [hash, entry] : entityRegistry()) {
        EXPECT_LT(previous, hash);
        EXPECT_EQ(hash, typeHashOf(entry.name));
        previous = hash;
    }
}

TEST(IdTest, FreshIdsRiseByOneAndDataIdsRaiseTheCounter) {
    // The counter is static and shared by every Serializable, so it is set here to make the
    // expected numbers independent of objects created earlier.
    Serializable::idCounter = 10;
    ProbeMask first;
    ProbeGraphic second;
    EXPECT_EQ(first.id, 11);
    EXPECT_EQ(second.id, 12);

    DataElement element;
    element.setParam("typeHash", typeHashOf("ProbeEntity"));
    element.setParam("id", "500");
    // The clone draws 13, then the data's 500 replaces it and lifts the counter to 500 + 1.
    std::unique_ptr<Serializable> a(createEntityFromNode(element));
    EXPECT_EQ(a->id, 500);
    EXPECT_EQ(Serializable::idCounter, 501);
    // Construction raises the counter first and then takes its value, so 501 is skipped and the
    // temporary gets 502.
    EXPECT_EQ(ProbeMask().id, 502);

    // Every clone draws a fresh id before the data's id replaces it.
    std::unique_ptr<Serializable> b(createEntityFromNode(element));
    EXPECT_EQ(b->id, 500);  // the same id twice is allowed
    EXPECT_EQ(Serializable::idCounter, 503);

    element.setParam("id", "7");  // a lower id never lowers the counter
    // The clone moves the counter from 503 to 504 before the 7 is applied, and 504 is what
    // remains.
    std::unique_ptr<Serializable> c(createEntityFromNode(element));
    EXPECT_EQ(c->id, 7);
    EXPECT_EQ(Serializable::idCounter, 504);
    element.setParam("id", "0");
    std::unique_ptr<Serializable> fresh(createEntityFromNode(element));
    EXPECT_EQ(fresh->id, 506);  // the clone drew 505, the zero id 506
}

// Unusable text is reported on standard output and leaves the entity with a fresh id. 4294967295
// is numeric but would wrap to -1 in a signed 32-bit id, and the twenty nines exceed even 64 bits.
// -3 is a valid number, so it is kept without a report.
TEST(IdTest, IdsThatAreNoNumberOrOverflowNeitherThrowNorWrap) {
    struct Case {
        const char* text;
        bool reported;
    };
    const Case cases[] = {{"abc", true}, {"4294967295", true}, {"99999999999999999999", true}, {"-3", false}};
    for (const Case& c : cases) {
        // Set anew for each case, so that an id above 100 can only be a freshly drawn one.
        Serializable::idCounter = 100;
        DataElement element;
        element.setParam("typeHash", typeHashOf("ProbeEntity"));
        element.setParam("id", c.text);
        testing::internal::CaptureStdout();
        std::unique_ptr<Serializable> entity(createEntityFromNode(element));
        // Fetching the text also ends the capture. It comes before the ASSERT, which could leave
        // the test with standard output still redirected.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(entity, nullptr) << c.text;
        EXPECT_EQ(out.find("\"id\"") != std::string::npos, c.reported) << c.text << ": " << out;
        if (c.reported)
            EXPECT_GT(entity->id, 100) << c.text;  // a fresh id
        else
            EXPECT_EQ(entity->id, -3);
    }
    // The largest id raises the counter without overflowing it.
    DataElement element;
    element.setParam("typeHash", typeHashOf("ProbeEntity"));
    element.setParam("id", "2147483647");
    std::unique_ptr<Serializable> top(createEntityFromNode(element));
    // One past this id does not fit in an int, so the counter stops at the maximum, and the next
    // object gets that same id again.
    EXPECT_EQ(Serializable::idCounter, 2147483647);
    EXPECT_EQ(ProbeMask().id, 2147483647);
    // Takes the static counter off its ceiling, where objects made by later tests would all share
    // one id.
    Serializable::idCounter = 1000;
}

} // namespace

// Damaged data files the fuzzers found: each reads with one line and leaves the game able to
// carry on. The inputs themselves are kept in fuzz/regressions/ and replayed by tests/fuzz.
#include "data/DataElement.h"
#include "data/Scramble.h"
#include "data/UserData.h"

#include "kit/TestKit.h"

#include <gtest/gtest.h>

namespace {

class DamagedSave : public ::testing::Test {
protected:
    // Writes the marker text, scrambled, as the save file.
    void writeSave(std::string text) {
        scrambleInPlace(text);
        dir.write("Fernwick/FernwickData.arc", text);
    }
    testkit::TempDir dir;
    testkit::ScopedEnv appData{"APPDATA", dir.path()};
};

std::string element(const std::string& name, const std::string& params) {
    return "\x7d\x89\xae\x89\x7d" + name + params + "\x7d\x89\xca\x89\x7d\x7d\x89\xb1\x89\x7d";
}

std::string param(const std::string& key, const std::string& value) {
    return "\x8c\xb6\xab\xb6\x8c" + key + "\x8c\xb6\xf0\xb6\x8c" + value + "\x8c\xb6\xa7\xb6\x8c";
}

// A parameter closed without key or value reads as one with an empty name, which no file can
// hold: kept, every later save was refused and no progress was stored again.
TEST_F(DamagedSave, AValueWithoutANameIsDroppedSoProgressIsSavedAgain) {
    writeSave(element("Data:", param("currentLevel", "002") + param("002", "Y") + "\x8c\xb6\xa7\xb6\x8c"));
    UserData save;
    testing::internal::CaptureStdout();
    save.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save file: a value without a name was dropped\n");
    ASSERT_TRUE(save.isLoaded());
    EXPECT_EQ(save.getCurrentLevel(), "002");
    save.recordLevel("003");

    UserData next;
    next.load();
    EXPECT_EQ(next.getCurrentLevel(), "003");
    EXPECT_TRUE(next.hasLevel("002"));
    EXPECT_TRUE(next.hasLevel("003"));
}

} // namespace

// The main of every test executable: each test runs with a data home of its own, so no test
// reads or writes the player's save, settings or caches.
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class OwnDataHome : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { mHome = std::make_unique<testkit::DataHome>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { mHome.reset(); }

private:
    std::unique_ptr<testkit::DataHome> mHome;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The whole process first (fixtures set up before the first test, the test list), then
    // each test anew.
    testkit::DataHome processHome;
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnDataHome());
    return RUN_ALL_TESTS();
}

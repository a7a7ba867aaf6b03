// The main of every test executable: each test runs with a data home of its own, so no test
// reads or writes the player's save, settings or caches.
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
    // Tests read the built assets relative to the folder CTest runs them in, the binary's own:
    // run from anywhere else, the source tree's assets/ (text, not built) would be read.
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (!error)
        std::filesystem::current_path(own, error);
    // The whole process first (fixtures set up before the first test, the test list), then
    // each test anew.
    testkit::DataHome processHome;
    // No shader cache on disk: each test process starts with an empty one anyway, and its
    // writer thread, still busy at exit, crashed the leak checker stopping the threads.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnDataHome());
    return RUN_ALL_TESTS();
}

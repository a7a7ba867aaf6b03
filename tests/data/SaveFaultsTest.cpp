// The save under faults: a write the system refuses is said in one line and the progress it
// held reaches the disk with the next save that works; sections are found by name; two copies
// of the game saving at once leave a save that reads whole; a copy killed between its write and
// its rename leaves its temporary file only until the next save.
#include "TreeShape.h"

#include "data/DataElement.h"
#include "data/UserData.h"

#include "kit/TestKit.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Standard output into a pipe while the object lives: a capture into a file would be cut by the
// file size limit of the test as well.
class PipedStdout {
public:
    PipedStdout() {
        std::fflush(stdout);
        if (pipe(mPipe) != 0)
            return;
        mSaved = dup(1);
        dup2(mPipe[1], 1);
    }
    // What was written since, and stdout back as it was.
    std::string take() {
        std::fflush(stdout);
        dup2(mSaved, 1);
        close(mSaved);
        close(mPipe[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(mPipe[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(mPipe[0]);
        return text;
    }

private:
    int mPipe[2] = {-1, -1};
    int mSaved = -1;
};

class SaveFaults : public ::testing::Test {
protected:
    std::string folder() const { return dir.file("Fernwick"); }
    std::string savePath() const { return dir.file("Fernwick/FernwickData.arc"); }
    // Every file of the save folder but the save and its lock: temporaries left behind, backups.
    std::vector<std::string> strays() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder()))
            if (const std::string name = entry.path().filename().string();
                name != "FernwickData.arc" && name != "FernwickData.arc.lock")
                found.push_back(name);
        return found;
    }
    testkit::TempDir dir;
    testkit::ScopedEnv appData{"APPDATA", dir.path()};
};

TEST_F(SaveFaults, AFailedWriteIsSaidOnceAndTheNextSaveWritesEverything) {
    UserData data;
    testing::internal::CaptureStdout();
    data.load();
    data.recordLevel("001");
    testing::internal::GetCapturedStdout();
    const std::string before = dir.read("Fernwick/FernwickData.arc");
    {
        PipedStdout out;
        std::string said;
        {
            testkit::FileSizeLimit full(8);
            data.recordLevel("002");
            data.recordLevelEnd("002", true, "003");
        }
        said = out.take();
        EXPECT_EQ(said.rfind("Progress not saved to " + savePath() + " (", 0), 0u) << said;
        EXPECT_NE(said.find("File too large"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc"), before) << "the old save stays whole";
    EXPECT_EQ(strays(), std::vector<std::string>{});
    EXPECT_TRUE(data.hasLevel("003")) << "the progress stays in memory";

    testing::internal::CaptureStdout();
    data.recordLevel("001");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Progress saved to " + savePath() + " again\n");
    UserData next;
    next.load();
    EXPECT_EQ(next.getCurrentLevel(), "003");
    EXPECT_TRUE(next.hasLevel("002"));
    EXPECT_TRUE(next.getBestMoves("002"));
}

// A save whose sections stand the other way round: read by their names, and the next level goes
// into the progress, not into the par results.
TEST_F(SaveFaults, SectionsAreFoundByName) {
    DataElement root;
    DataElement* best = root.createChild();
    best->name = "PlayerBestMoves:";
    best->setParam("004", "1");
    DataElement* progress = root.createChild();
    progress->name = "Data:";
    progress->setParam("currentLevel", "004");
    progress->setParam("004", "Y");
    ASSERT_TRUE(platform::createDirectories(folder()));
    ASSERT_TRUE(root.saveFile(savePath(), false));

    UserData data;
    data.load();
    EXPECT_TRUE(data.isLoaded());
    EXPECT_EQ(data.getCurrentLevel(), "004");
    EXPECT_TRUE(data.getBestMoves("004"));
    data.recordLevelEnd("004", false, "005");
    DataElement saved;
    ASSERT_TRUE(saved.loadFile(savePath(), false));
    EXPECT_EQ(treeShape(saved), "()[PlayerBestMoves:(004=1,)[]Data:(004=Y,005=Y,currentLevel=005,)[]]");
}

// Two copies of the game, each recording levels as fast as it can into the same save: every
// write lands whole, so the save reads, and no temporary file is left behind.
TEST_F(SaveFaults, TwoCopiesSavingAtOnceLeaveASaveThatReads) {
    {
        UserData first;
        testing::internal::CaptureStdout();
        first.load();
        testing::internal::GetCapturedStdout();
    }
    constexpr int kSaves = 150;
    const auto play = [](char copy) {
        UserData data;
        data.load();
        for (int i = 0; i < kSaves; ++i)
            data.recordLevel(std::to_string(i) + copy);
    };
    std::fflush(nullptr);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        play('b');
        _exit(0);
    }
    testing::internal::CaptureStdout();
    play('a');
    int status = 0;
    waitpid(other, &status, 0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "");

    UserData after;
    testing::internal::CaptureStdout();
    after.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(after.isLoaded());
    EXPECT_TRUE(after.hasLevel(std::to_string(kSaves - 1) + "a") || after.hasLevel(std::to_string(kSaves - 1) + "b"));
    EXPECT_EQ(strays(), std::vector<std::string>{});
}

// Killed with its new save written beside the old one: the old save stays the save (the
// temporary file is never read as one), and the next save of any copy takes the file away,
// while a temporary file of a copy still running is left to it.
TEST_F(SaveFaults, ATemporaryFileOfACopyKilledBeforeItsRenameGoesWithTheNextSave) {
    UserData data;
    testing::internal::CaptureStdout();
    data.load();
    data.recordLevel("001");
    testing::internal::GetCapturedStdout();
    std::fflush(nullptr);
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        // The write of a save, cut off before its rename.
        platform::FileHandle file;
        if (file.openWrite(platform::uniqueTemporaryPath(savePath()), platform::WriteDisposition::CreateNew))
            file.writeAll("half", 4);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(strays().size(), 1u);
    // Left an hour ago; a write that only just began is no one's leftover, whoever its owner.
    const fs::path left = fs::path(folder()) / strays().front();
    fs::last_write_time(left, fs::last_write_time(left) - std::chrono::hours(1));
    const std::string running = "FernwickData.arc.tmp." + std::to_string(getppid()) + ".1";
    dir.write("Fernwick/" + running, "another copy writing");
    const std::string justBegun = "FernwickData.arc.tmp." + std::to_string(killed) + ".2";
    dir.write("Fernwick/" + justBegun, "a copy whose process id means nothing here");

    UserData next;
    testing::internal::CaptureStdout();
    next.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(next.getCurrentLevel(), "001");
    next.recordLevel("002");
    std::vector<std::string> kept = strays();
    std::vector<std::string> expected{running, justBegun};
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());  // their process ids sort either way as text
    EXPECT_EQ(kept, expected);
    UserData after;
    after.load();
    EXPECT_EQ(after.getCurrentLevel(), "002");
    EXPECT_TRUE(after.hasLevel("001"));
}

} // namespace

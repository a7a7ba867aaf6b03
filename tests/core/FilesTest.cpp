/*
 * Checks the file helpers on real files in a temporary folder, the checks on names that come from
 * outside, and operator new. FilesTest points mGameDir at the folder and turns mDebug on, so the
 * tests can use names relative to it and find failures in mLogBuffer. The name and heap tests
 * touch neither files nor engine and run without the fixture.
 */
#include "core/Files.h"
#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

class FilesTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine.mGameDir = dir.path() + "/";
        engine.mDebug = true;  // so messages reach the log buffer
    }
    testkit::TempDir dir;
};

TEST_F(FilesTest, ReadsEveryByteAndMissingReadsEmpty) {
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    const std::string bytes("a\0b\xff\n", 5);
    dir.write("data.bin", bytes);
    EXPECT_EQ(readFile("data.bin", true), bytes);
    // With false the path is used as given, so it must be the full one; with true it is taken from
    // mGameDir.
    EXPECT_EQ(readFile(dir.file("data.bin"), false), bytes);
    EXPECT_EQ(readFile("missing.bin", true), "");
    // A missing file and an empty one both read as "", so only the log tells them apart.
    EXPECT_NE(engine.mLogBuffer.find("Error opening file: " + dir.file("missing.bin")), std::string::npos);
}

TEST_F(FilesTest, WriteModes) {
    EXPECT_TRUE(writeFile("new.txt", "one", WriteCreateNew, true));
    // Emptied so that messages from the first write cannot hide whether the refused one logs
    // anything.
    engine.mLogBuffer.clear();
    EXPECT_FALSE(writeFile("new.txt", "two", WriteCreateNew, true));
    EXPECT_EQ(engine.mLogBuffer, "");  // mode 0 on an existing file fails silently
    EXPECT_TRUE(writeFile("new.txt", "+", WriteAppend, true));
    EXPECT_EQ(dir.read("new.txt"), "one+");
    EXPECT_TRUE(writeFile("appended.txt", "x", WriteAppend, true));  // append creates
    EXPECT_TRUE(writeFile("new.txt", "", WriteOverwrite, true));
    EXPECT_EQ(dir.read("new.txt"), "");
    EXPECT_TRUE(writeFile("odd.txt", "seven", 7, true));  // other modes overwrite
    EXPECT_EQ(dir.read("odd.txt"), "seven");
    // Parent folders are not created; the write fails and, unlike a refused WriteCreateNew, leaves
    // a message.
    EXPECT_FALSE(writeFile("no/such/folder.txt", "x", WriteOverwrite, true));
    EXPECT_NE(engine.mLogBuffer.find("Error creating file: "), std::string::npos);
}

TEST_F(FilesTest, ReplaceFileLeavesNoTemporaryBehind) {
    dir.write("save.arc", "old");
    EXPECT_TRUE(replaceFile("save.arc", "new", true));
    EXPECT_EQ(dir.read("save.arc"), "new");
    // This is the name a leftover temporary would have: the target's name with ".tmp" added.
    EXPECT_FALSE(fileExists("save.arc.tmp"));
    EXPECT_FALSE(replaceFile("no/such/folder.arc", "x", true));
}

TEST_F(FilesTest, ListingIsSortedAndHasTheDotEntries) {
    std::vector<std::string> list;
    ASSERT_TRUE(listDirectory(dir.path(), list));
    EXPECT_EQ(list, (std::vector<std::string>{dir.path() + "/.", dir.path() + "/.."}));
    // Created in reverse order, so finding a.txt at index 2 shows that the list is sorted.
    dir.write("b.txt", "");
    dir.write("a.txt", "");
    list.clear();
    ASSERT_TRUE(listDirectory(dir.path(), list));
    // The two dot entries and the two files; ASSERT guards the index read next.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2], dir.path() + "/a.txt");
    EXPECT_FALSE(listDirectory(dir.file("none"), list));
}

TEST_F(FilesTest, ExistsIsAlwaysRelativeAndDeleteIsNot) {
    dir.write("x.txt", "1");
    // Makes the folder "sub" exist, which the path "sub\..\x.txt" below passes through.
    dir.write("sub/y.txt", "2");
    EXPECT_TRUE(fileExists("x.txt"));
    EXPECT_FALSE(fileExists(dir.file("x.txt")));  // the game directory is put in front
    EXPECT_TRUE(fileExists("sub\\..\\x.txt"));     // '\' from data is a separator
    EXPECT_TRUE(deleteFile(dir.file("x.txt")));
    // The file is gone by now, and deleting what is not there reports false.
    EXPECT_FALSE(deleteFile(dir.file("x.txt")));
}

// Names from outside: a level name stays in the levels folder, a path from data or typed in
// the editor stays in the game folder; data may write '\\' for '/'.
TEST(NameCheckTest, NamesThatWouldLeaveTheirFolderAreRefused) {
    const std::string longest(kMaxNameBytes, 'a');
    const struct {
        std::string name;
        // The expected answers of isSafeFileName, isSafeAssetPath and isSafeDataPath, in that
        // order. Each accepts what the one before it does and more: a level name takes no
        // separator, a typed path takes '/', and a path from data takes '\' too. The length limit
        // is the same for all three: kMaxNameBytes passes and one byte more is refused.
        bool level, typedPath, dataPath;
    } cases[] = {
        {"001", true, true, true},
        {"assets/sprites/Box.png", false, true, true},
        {"./assets/shaders/basicShader.vs", false, true, true},
        {"assets\\sound\\Box.wav", false, false, true},
        {"", false, false, false},
        {"..", false, false, false},
        {"../../../tmp/x", false, false, false},
        {"assets/../../etc/passwd", false, false, false},
        {"a/../../b", false, false, false},
        {"assets/sprites/editor/GridOverlay.png", false, true, true},
        {"assets\\sprites\\..\\..\\x", false, false, false},
        {"..\\..\\x", false, false, false},
        {"/etc/passwd", false, false, false},
        {"\\etc\\passwd", false, false, false},
        {"tab\there", false, false, false},
        {std::string("nul\0byte", 8), false, false, false},
        {"del\x7F", false, false, false},
        {longest, true, true, true},
        {longest + "a", false, false, false},
    };
    for (const auto& c : cases) {
        // Quoted through messageQuote so that control and zero bytes stay readable in a failure
        // message.
        EXPECT_EQ(isSafeFileName(c.name), c.level) << messageQuote(c.name);
        EXPECT_EQ(isSafeAssetPath(c.name), c.typedPath) << messageQuote(c.name);
        EXPECT_EQ(isSafeDataPath(c.name), c.dataPath) << messageQuote(c.name);
    }
}

TEST(NameCheckTest, AMessageQuotesAtMostEightyBytesOfAValue) {
    EXPECT_EQ(messageQuote("../x"), "../x");
    // Bytes that cannot be printed become \x and two capital hex digits, so a message stays on one
    // line.
    EXPECT_EQ(messageQuote("a\nb\xFF"), "a\\x0Ab\\xFF");
    EXPECT_EQ(messageQuote(std::string(100000, 'x')), std::string(80, 'x') + "...");
}

TEST(HeapTest, BlocksKeepTheirAlignmentAndEmptyOnesAreDistinct) {
    for (std::size_t alignment : {std::size_t{16}, std::size_t{64}, std::size_t{4096}}) {
        // The size need not be a multiple of the alignment: 24 bytes are asked for even at 4096.
        void* block = ::operator new(24, std::align_val_t{alignment});
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        ::operator delete(block, std::align_val_t{alignment});
    }
    void* first = ::operator new(0);
    // Taken while the first block is still held, since an address already freed could be handed
    // out again.
    void* second = ::operator new(0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    ::operator delete(first);
    ::operator delete(second);
}

TEST(HeapTest, FailedAllocationSaysBadAllocation) {
    try {
        // Half the range of size_t, more than can be provided, so operator new has to throw.
        std::size_t huge = static_cast<std::size_t>(-1) / 2;
        void* block = ::operator new(huge);
        ::operator delete(block);
        FAIL() << "allocation of half the address space succeeded";
    } catch (const std::bad_alloc& error) {
        // The standard leaves this text to the implementation, so the exact wording is pinned
        // here.
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    ::operator delete(nullptr);  // harmless
}

} // namespace

/*
 * Exercises BufferList, the per-entity history of turn records, through its whole life: configure
 * once, push, edit the returned record in place, read or pop at the back, clear. A list has one
 * record kind, and the casts here must match the kind it was configured with. Later tests cover
 * the serial numbers, the idle check and the exact printed text. Output that goes to std::cout is
 * caught by swapping the stream's buffer for the length of a test.
 */
#include "scene/BufferList.h"
#include "scene/GridEntity.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// Captures what is written to std::cout while it lives.
class CoutCapture {
public:
    CoutCapture() : mOld(std::cout.rdbuf(mText.rdbuf())) {}
    // The old buffer goes back before mText is destroyed; otherwise std::cout would keep writing
    // into a dead buffer.
    ~CoutCapture() { std::cout.rdbuf(mOld); }
    std::string text() const { return mText.str(); }

private:
    // Must stay declared before mOld: members are initialized in this order, and mOld's
    // initializer already hands mText's buffer to std::cout.
    std::ostringstream mText;
    std::streambuf* mOld;
};

// Returns the same list it was given, so configuring can be part of a larger expression.
BufferList& listOf(BufferList& list, BufferRecordKind kind, std::uint32_t size) {
    list.configure(kind, size);
    return list;
}

TEST(BufferListTest, NewListIsUnconfiguredAndConfiguresOnce) {
    BufferList list;
    EXPECT_FALSE(list.mConfigured);
    EXPECT_EQ(list.mKind, RecordPosition);
    EXPECT_EQ(list.mRecordSize, 16u);
    EXPECT_TRUE(list.empty());
    list.configure(RecordMove, 24);
    // The second call changes nothing: kind and size stay RecordMove and 24, since records already
    // pushed would not fit a new layout.
    list.configure(RecordStep, 20);
    EXPECT_EQ(list.mKind, RecordMove);
    EXPECT_EQ(list.mRecordSize, 24u);
}

TEST(BufferListTest, PushPopAndClearWorkAtTheBack) {
    BufferList list;
    listOf(list, RecordMove, 24);
    list.popBack();  // empty: nothing
    EXPECT_EQ(list.back(), nullptr);
    // push returns the new record as its base type, so the direction is filled in after the record
    // is already in the list.
    for (float x : {1.0f, 2.0f, 3.0f})
        static_cast<MoveRecord*>(list.push())->direction = Vector2(x, 0.0f);
    EXPECT_EQ(list.size(), 3u);
    ASSERT_NE(list.backAs<MoveRecord>(), nullptr);
    EXPECT_EQ(list.backAs<MoveRecord>()->direction.x, 3.0f);
    EXPECT_EQ(list.backAs<StepRecord>(), nullptr);  // not this list's kind
    list.popBack();
    EXPECT_EQ(list.backAs<MoveRecord>()->direction.x, 2.0f);
    list.clear();
    EXPECT_TRUE(list.empty());
    // Clearing drops the records but not the configuration, so the list can be pushed to again
    // without another configure.
    EXPECT_TRUE(list.mConfigured);
}

TEST(BufferListTest, EveryPushHasANumberOfItsOwnInAnyList) {
    // A reader finds what changed by these numbers; a record pushed where another was popped may
    // sit at the same address, and a new list may start where an old one was.
    BufferList first, second;
    listOf(first, RecordMove, 24);
    listOf(second, RecordMove, 24);
    first.push();
    first.push();
    // Both numbers are read before the pop, because index 1 belongs to a different record after
    // the next push.
    const std::uint64_t older = first.serialAt(0), popped = first.serialAt(1);
    EXPECT_LT(older, popped);
    first.popBack();
    first.push();
    EXPECT_EQ(first.serialAt(0), older);
    // A popped number is not handed out again, so a reader can tell a replaced record from an
    // unchanged one even when the list size is the same.
    EXPECT_GT(first.serialAt(1), popped);
    second.push();
    EXPECT_NE(second.serialAt(0), older);
    // The numbering runs across lists: the first record of the second list is numbered above the
    // newest of the first.
    EXPECT_GT(second.serialAt(0), first.serialAt(1));
}

TEST(BufferListTest, ShortConfiguredSizeStillHoldsTheWholeRecord) {
    BufferList list;
    listOf(list, RecordMoveVisible, 16);  // too short for the kind; must not be written past
    auto* record = static_cast<MoveVisibleRecord*>(list.push());
    record->direction = Vector2(0.0f, 1.0f);
    record->visible = true;
    // The lookup goes by the record kind, not the configured size, so 16 does not make it return
    // null.
    const MoveVisibleRecord* newest = list.backAs<MoveVisibleRecord>();
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->visible);
}

TEST(BufferListTest, IdleWhenNoRecordShowsAMoveOrAStep) {
    struct Case {
        const char* what;
        BufferRecordKind kind;
        std::vector<Vector2> directions;  // or steps: x != 0 means stepped
        bool idle;
    };
    // A single record with a nonzero direction or a set step flag makes the list not idle,
    // wherever it sits. In "box pushed once" the first record is still, but 0,-1 in the second is
    // enough.
    const Case cases[] = {
        {"empty", RecordMove, {}, true},
        {"box never pushed", RecordMove, {{0, 0}, {0, 0}}, true},
        {"box pushed once", RecordMove, {{0, 0}, {0, -1}}, false},
        {"missile moving", RecordMoveVisible, {{1, 0}}, false},
        {"plate never stepped", RecordStep, {{0, 0}, {0, 0}}, true},
        {"plate stepped", RecordStep, {{0, 0}, {1, 0}}, false},
    };
    for (const Case& test : cases) {
        BufferList list;
        // One size serves the three kinds: 28 is at least as large as the 24 and 20 used for moves
        // and steps elsewhere in these tests.
        list.configure(test.kind, 28);
        for (Vector2 value : test.directions) {
            BufferRecord* record = list.push();
            if (test.kind == RecordMove)
                static_cast<MoveRecord*>(record)->direction = value;
            else if (test.kind == RecordMoveVisible)
                static_cast<MoveVisibleRecord*>(record)->direction = value;
            else
                static_cast<StepRecord*>(record)->isStepped = value.x != 0.0f;
        }
        EXPECT_EQ(list.isAllIdle(), test.idle) << test.what;
    }
}

// A list that was never configured keeps the RecordPosition kind, which has no move or step to
// inspect. The message is printed once per record, so two pushes give two lines, and the answer is
// still idle.
TEST(BufferListTest, PositionOnlyListReportsEachRecordAndCountsAsIdle) {
    BufferList list;
    list.push();
    list.push();
    CoutCapture capture;
    EXPECT_TRUE(list.isAllIdle());
    EXPECT_EQ(capture.text(), "Check Entity Buffer is empty. No reason to come here.\n"
                              "Check Entity Buffer is empty. No reason to come here.\n");
}

TEST(BufferListTest, PrintsEveryRecordOldestFirst) {
    BufferList empty;
    std::ostringstream none;
    empty.printBuffers(none);
    EXPECT_EQ(none.str(), "Empty Buffer\n");

    GridEntity box;
    box.mEntityBuffer = new BufferList();
    box.mEntityBuffer->configure(RecordMove, 24);
    box.gridPos = Vector2(3.0f, 2.0f);
    static_cast<MoveRecord*>(box.mEntityBuffer->push())->direction = Vector2(-1.0f, 0.0f);
    // Stores the entity's current cell in its newest record, so it must follow the push. Record 0
    // therefore keeps 3,2 when gridPos changes to 2.5,2 afterwards.
    box.writeStateHead();
    box.gridPos = Vector2(2.5f, 2.0f);
    // Half a cell to the right is not one of the named directions, so this record prints "None",
    // whereas -1,0 above prints "Left".
    static_cast<MoveRecord*>(box.mEntityBuffer->push())->direction = Vector2(0.5f, 0.0f);
    box.writeStateHead();
    std::ostringstream out;
    box.mEntityBuffer->printBuffers(out);
    EXPECT_EQ(out.str(), "Total Buffers: 2\n\n"
                         "------------------Buffer 0------------------\n"
                         "GridPos: (3,2)\n"
                         "Direction: Left\n"
                         "\n"
                         "------------------Buffer 1------------------\n"
                         "GridPos: (2.5,2)\n"
                         "Direction: None\n"
                         "\n");
}

TEST(BufferListTest, PrintingAPlateHistoryLeavesTheOutputStreamAsItWas) {
    // The plate's flag was printed by switching the stream to words for truth values, which
    // then stayed on for every later line of the program's output.
    BufferList plate;
    plate.configure(RecordStep, 20);
    static_cast<StepRecord*>(plate.push())->isStepped = true;
    // Left untouched on purpose: a fresh step record starts as not stepped and prints "false".
    plate.push();
    BufferList missile;
    missile.configure(RecordMoveVisible, 28);
    auto* record = static_cast<MoveVisibleRecord*>(missile.push());
    record->direction = Vector2(0.0f, 1.0f);
    record->visible = true;

    // Starts after the lists are filled, so the captured text holds only the printing below.
    CoutCapture capture;
    plate.printBuffers();
    // Printed after the plate so that a leaked word format would show as "Visible: true" instead
    // of "Visible: 1". No cell was stored in this record, hence "GridPos: (0,0)".
    missile.printBuffers();
    // The caller's own output is checked too: this must come out as the closing "1" of the
    // expected text.
    std::cout << true;
    EXPECT_FALSE(std::cout.flags() & std::ios::boolalpha);
    EXPECT_EQ(capture.text(), "Total Buffers: 2\n\n"
                              "------------------Buffer 0------------------\n"
                              "isStepped: true\n"
                              "\n"
                              "------------------Buffer 1------------------\n"
                              "isStepped: false\n"
                              "\n"
                              "Total Buffers: 1\n\n"
                              "------------------Buffer 0------------------\n"
                              "GridPos: (0,0)\n"
                              "Direction: Up\n"
                              "Visible: 1\n"
                              "\n"
                              "1");
}

} // namespace

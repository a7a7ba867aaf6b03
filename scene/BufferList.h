// An entity's history: fixed-size state records of one kind, oldest at the front, newest at
// the back. Boxes, pressure plates and missiles push a record per time step and pop or rebuild
// it when time runs back or a move is undone; trails, the deadlock detector and the debug
// console's history panel read it.
#pragma once
#include "core/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

enum BufferRecordKind : std::int32_t {
    RecordPosition = 0,     // head only
    RecordMove = 1,         // head, direction (boxes)
    RecordStep = 2,         // head, isStepped (pressure plates)
    RecordMoveVisible = 3,  // head, direction, visible (missiles)
};

// Every record begins with the entity's position and cell at the time of the push.
struct BufferRecord {
    Vector2 position;
    Vector2 gridPos;
};
struct MoveRecord : BufferRecord {
    Vector2 direction;
};
struct StepRecord : BufferRecord {
    bool isStepped = false;
};
struct MoveVisibleRecord : BufferRecord {
    Vector2 direction;
    bool visible = false;
};
static_assert(sizeof(BufferRecord) == 16 && sizeof(MoveRecord) == 24 && sizeof(StepRecord) == 20 &&
                  sizeof(MoveVisibleRecord) == 28,
              "record sizes are those the owners configure");

class BufferList {
public:
    BufferList() = default;
    // Deletes every record.
    ~BufferList();
    BufferList(const BufferList&) = delete;
    BufferList& operator=(const BufferList&) = delete;

    // Sets kind and record size once; later calls change nothing.
    void configure(BufferRecordKind kind, std::uint32_t recordSize);
    // Appends a new zeroed record of the list's kind at the back and returns it.
    BufferRecord* push();
    // The newest record, or null when empty.
    BufferRecord* back() const;
    // The newest record as the list's record type; null when empty or of another kind.
    template <class Record>
    Record* backAs() const;
    // Deletes the newest record; nothing when empty.
    void popBack();
    // Deletes every record, newest first; the configuration stays.
    void clear();

    std::size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    // Records in push order, oldest first.
    const std::deque<BufferRecord*>& records() const { return mRecords; }
    // The push number of the record at `index` (oldest 0), unique among every list's pushes:
    // a reader that kept the numbers it saw finds what changed since from the back, without
    // walking the records it read before (a freed record's address may come back in a push).
    std::uint64_t serialAt(std::size_t index) const { return mSerials[index]; }

    // True when no record shows a move (direction other than (0, 0)) or a stepped plate.
    bool isAllIdle() const;
    // The history as text on standard output (the debug console captures it).
    void printBuffers() const;
    void printBuffers(std::ostream& out) const;

    bool mConfigured = false;
    BufferRecordKind mKind = RecordPosition;
    std::uint32_t mRecordSize = 16;  // bytes per record

private:
    std::deque<BufferRecord*> mRecords;  // each an owned heap block
    std::vector<std::uint64_t> mSerials;  // each record's push number
};

// The record type of each kind, so backAs can check what it hands out.
template <class Record>
constexpr BufferRecordKind recordKindOf();
template <>
constexpr BufferRecordKind recordKindOf<BufferRecord>() { return RecordPosition; }
template <>
constexpr BufferRecordKind recordKindOf<MoveRecord>() { return RecordMove; }
template <>
constexpr BufferRecordKind recordKindOf<StepRecord>() { return RecordStep; }
template <>
constexpr BufferRecordKind recordKindOf<MoveVisibleRecord>() { return RecordMoveVisible; }

template <class Record>
Record* BufferList::backAs() const {
    if (mRecords.empty() || mKind != recordKindOf<Record>())
        return nullptr;
    return static_cast<Record*>(mRecords.back());
}

/*
 * Stores records as raw heap blocks whose real type is known only from the list's kind. push picks
 * the type to build, and the readers cast by the same kind, so the kind must not change while
 * records exist. Each record has a serial at the same index in a second container, and the two
 * grow and shrink together.
 */
#include "scene/BufferList.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>

namespace {

// Raised before use, so the first push gets 1. Popping and clearing never lower it, which keeps
// serials unique.
std::uint64_t gPushes = 0;  // pushes into any list so far

std::size_t recordStructSize(BufferRecordKind kind) {
    switch (kind) {
    case RecordMove: return sizeof(MoveRecord);
    case RecordStep: return sizeof(StepRecord);
    case RecordMoveVisible: return sizeof(MoveVisibleRecord);
    default: return sizeof(BufferRecord);
    }
}

// Only the four unit directions have names; zero, diagonal or longer vectors give "None". Positive
// y is "Up".
const char* directionName(const Vector2& direction) {
    if (direction == Vector2(1.0f, 0.0f))
        return "Right";
    if (direction == Vector2(-1.0f, 0.0f))
        return "Left";
    if (direction == Vector2(0.0f, 1.0f))
        return "Up";
    if (direction == Vector2(0.0f, -1.0f))
        return "Down";
    return "None";
}

// The direction of a move record (kinds 1 and 3).
const Vector2& directionOf(BufferRecordKind kind, const BufferRecord* record) {
    // Anything but RecordMove is cast to MoveVisibleRecord, so callers must check the kind first.
    return kind == RecordMove ? static_cast<const MoveRecord*>(record)->direction
                              : static_cast<const MoveVisibleRecord*>(record)->direction;
}

} // namespace

BufferList::~BufferList() {
    clear();
}

void BufferList::configure(BufferRecordKind kind, std::uint32_t recordSize) {
    if (mConfigured)
        return;
    mKind = kind;
    mRecordSize = recordSize;
    mConfigured = true;
}

BufferRecord* BufferList::push() {
    // Never smaller than the kind's record, so a list configured with a short size cannot be
    // written past its end.
    const std::size_t bytes = std::max<std::size_t>(mRecordSize, recordStructSize(mKind));
    // Raw allocation pairs with the raw operator delete in popBack, and allows blocks larger than
    // the struct.
    void* block = ::operator new(bytes);
    // Also clears any bytes the configured size adds beyond the struct, which no constructor would
    // touch.
    std::memset(block, 0, bytes);
    BufferRecord* record = nullptr;
    switch (mKind) {
    case RecordMove: record = new (block) MoveRecord(); break;
    case RecordStep: record = new (block) StepRecord(); break;
    case RecordMoveVisible: record = new (block) MoveVisibleRecord(); break;
    default: record = new (block) BufferRecord(); break;
    }
    mRecords.push_back(record);
    mSerials.push_back(++gPushes);
    return record;
}

BufferRecord* BufferList::back() const {
    return mRecords.empty() ? nullptr : mRecords.back();
}

// Frees the block without running a destructor, so record types must not own anything. Pointers
// obtained earlier from push, back or records to this record become invalid.
void BufferList::popBack() {
    if (mRecords.empty())
        return;
    ::operator delete(mRecords.back());
    mRecords.pop_back();
    mSerials.pop_back();
}

void BufferList::clear() {
    while (!mRecords.empty())
        popBack();
}

// One moving or stepped record is enough for false; an empty list is idle. Position records hold
// nothing to test, so each one prints a notice and counts as idle.
bool BufferList::isAllIdle() const {
    for (const BufferRecord* record : mRecords) {
        switch (mKind) {
        case RecordMove:
        case RecordMoveVisible: {
            const Vector2& direction = directionOf(mKind, record);
            if (direction.x != 0.0f || direction.y != 0.0f)
                return false;
            break;
        }
        case RecordStep:
            if (static_cast<const StepRecord*>(record)->isStepped)
                return false;
            break;
        case RecordPosition:
            std::cout << "Check Entity Buffer is empty. No reason to come here." << std::endl;
            break;
        default: break;
        }
    }
    return true;
}

void BufferList::printBuffers() const {
    printBuffers(std::cout);
}

void BufferList::printBuffers(std::ostream& out) const {
    if (mRecords.empty()) {
        out << "Empty Buffer" << std::endl;
        return;
    }
    out << "Total Buffers: " << mRecords.size() << std::endl << std::endl;
    // Numbers start at 0 with the oldest record, matching the index that serialAt takes.
    std::size_t number = 0;
    for (const BufferRecord* record : mRecords) {
        out << "------------------Buffer " << number++ << "------------------" << std::endl;
        if (mKind == RecordStep) {
            // Written as a word without std::boolalpha: the flag used to stay set on the
            // stream and turned every later truth value of the program's output into a word.
            out << "isStepped: " << (static_cast<const StepRecord*>(record)->isStepped ? "true" : "false")
                << std::endl;
        } else if (mKind == RecordPosition || mKind == RecordMove || mKind == RecordMoveVisible) {
            out << "GridPos: ";
            printVector2(out, record->gridPos) << std::endl;
            if (mKind != RecordPosition)
                out << "Direction: " << directionName(directionOf(mKind, record)) << std::endl;
            if (mKind == RecordMoveVisible)
                out << "Visible: " << (static_cast<const MoveVisibleRecord*>(record)->visible ? 1 : 0) << std::endl;
        }
        out << std::endl;
    }
}

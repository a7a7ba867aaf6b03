/*
 * Handles parameters still held as spans over raw text. layRead puts spans and texts into one
 * block, for the reader or for copyRead; findText searches them there, and makeEntries turns them
 * into strings in a second block and then lets the spans go. mCount stays the same through that
 * change, while mSpans tells which of the two forms is current.
 */
#include "data/ParamMap.h"

#include "core/Heap.h"

#include <cassert>
#include <cstring>
#include <new>
#include <tuple>

namespace {

// Texts up to this size live in std::string's own buffer.
constexpr std::size_t kShortText = 15;

// The heap bytes a std::string takes for a text, with its closing zero: 20 characters need 21,
// while 15 or fewer need none.
std::size_t heldBytes(std::size_t size) {
    return size > kShortText ? size + 1 : 0;
}

// An entry in its place, each text at its final size. A short text is copied as a block of the
// short buffer's size and then cut (a copy of fixed size takes no call to memcpy): the reader
// leaves room after the last text for that.
void makeEntry(ParamMap::value_type* at, const char* key, std::size_t keySize, const char* value,
               std::size_t valueSize) {
    using Entry = ParamMap::value_type;
    void* place = at;
    const bool shortKey = keySize <= kShortText, shortValue = valueSize <= kShortText;
    Entry* entry = nullptr;
    if (shortKey && shortValue)
        entry = ::new (place) Entry(std::piecewise_construct, std::forward_as_tuple(key, kShortText),
                                    std::forward_as_tuple(value, kShortText));
    else if (shortKey)
        entry = ::new (place) Entry(std::piecewise_construct, std::forward_as_tuple(key, kShortText),
                                    std::forward_as_tuple(value, valueSize));
    else if (shortValue)
        entry = ::new (place) Entry(std::piecewise_construct, std::forward_as_tuple(key, keySize),
                                    std::forward_as_tuple(value, kShortText));
    else
        entry = ::new (place) Entry(std::piecewise_construct, std::forward_as_tuple(key, keySize),
                                    std::forward_as_tuple(value, valueSize));
    // The string was made with 15 characters, so for the key "id" it also holds 13 bytes of what
    // follows. Cutting it to 2 drops them and needs no allocation.
    if (shortKey)
        entry->first.resize(keySize);
    if (shortValue)
        entry->second.resize(valueSize);
}

} // namespace

void ParamMap::makeEntries() const {
    const char* texts = readTexts();
    std::size_t textBytes = 0;
    // The step moves keyAt to the end of the value just passed, where the next key begins. Spans
    // {2,4} and {10,30} give texts of 2, 2, 6 and 20 bytes, of which only the last is long, so
    // textBytes is 21.
    for (std::uint32_t i = 0, keyAt = 0; i < mCount; keyAt = mSpans[i++].valueEnd)
        textBytes += heldBytes(mSpans[i].keyEnd - keyAt) + heldBytes(mSpans[i].valueEnd - mSpans[i].keyEnd);
    const std::size_t entryBytes = mCount * sizeof(value_type);
    auto* block = static_cast<value_type*>(::operator new(entryBytes + textBytes));
    {
        // The long texts are cut from the block behind the entries.
        HeapCarveScope carve(reinterpret_cast<char*>(block) + entryBytes, textBytes);
        for (std::uint32_t i = 0, keyAt = 0; i < mCount; keyAt = mSpans[i++].valueEnd) {
            const TextSpan& span = mSpans[i];
            makeEntry(block + i, texts + keyAt, span.keyEnd - keyAt, texts + span.keyEnd, span.valueEnd - span.keyEnd);
        }
        // The sum above must match what the strings really take, to the byte.
        [[maybe_unused]] const std::size_t left = carve.left();
        assert(left == 0);
    }
    mBlock = block;
    // Only now, as the strings were copied from these texts. If the allocation above throws, the
    // map is still as read.
    dropRead();
}

void ParamMap::layRead(const TextSpan* spans, const char* texts, std::size_t count, char* block) {
    static_assert(kShortText < kReadTail, "a short text's block copy stays inside the block");
    const std::size_t spanBytes = count * sizeof(TextSpan);
    // The texts lie end to end, so the last valueEnd is their whole length; this is why count must
    // not be zero.
    const std::size_t textBytes = spans[count - 1].valueEnd;
    std::memcpy(block, spans, spanBytes);
    std::memcpy(block + spanBytes, texts, textBytes);
    // Two spans and 30 bytes of text make 16 + 30 + 16 = 62 bytes. The zeroed tail is what
    // makeEntry reads when it copies 15 bytes from a short last value.
    std::memset(block + spanBytes + textBytes, 0, kReadTail);
    mSpans = reinterpret_cast<const TextSpan*>(block);
    mCount = static_cast<std::uint32_t>(count);
}

void ParamMap::copyRead(const ParamMap& other) {
    char* block = static_cast<char*>(::operator new(readBlockBytes(other.mSpans, other.mCount)));
    layRead(other.mSpans, other.readTexts(), other.mCount, block);
    // Tells dropRead and the destructor to free this block; one given to adoptRead belongs to its
    // element.
    mOwnsRead = true;
}

std::optional<std::string_view> ParamMap::findText(std::string_view key) const {
    if (!mSpans) {
        const const_iterator at = find(key);
        return at != end() ? std::optional<std::string_view>(at->second) : std::nullopt;
    }
    const char* texts = readTexts();
    const auto keyOf = [this, texts](std::uint32_t i) {
        const std::uint32_t keyAt = i == 0 ? 0 : mSpans[i - 1].valueEnd;
        return std::string_view(texts + keyAt, mSpans[i].keyEnd - keyAt);
    };
    // Finds the first key not less than the one sought, which relies on the spans being in keyLess
    // order.
    std::uint32_t low = 0, high = mCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (keyLess(keyOf(middle), key))
            low = middle + 1;
        else
            high = middle;
    }
    // The bound is tested first, since keyOf(mCount) would read past the spans when every key
    // sorts lower.
    if (low == mCount || keyOf(low) != key)
        return std::nullopt;
    return std::string_view(texts + mSpans[low].keyEnd, mSpans[low].valueEnd - mSpans[low].keyEnd);
}

#include "data/MarkerReader.h"

#include "core/Heap.h"
#include "data/DataElement.h"
#include "data/Markers.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using markers::kSize;

inline bool delimiterAt(std::string_view text, std::size_t i) {
    return markers::kIsDelimiter[static_cast<unsigned char>(text[i])];
}

// The end of the run of non-delimiter bytes that starts at `i`. Every delimiter lies in
// 0x7D-0xF0, so adding 3 to each byte of an eight-byte word sets the top bit of every delimiter
// in it; the first byte so marked is the first candidate (a carry out of a byte of 0xFD or more
// only adds 1 to the next, which keeps a delimiter's top bit and may mark a plain byte), and
// only candidates are looked up. Names, keys and values are skipped eight bytes at a time.
inline std::size_t runEnd(std::string_view text, std::size_t i) {
    constexpr std::uint64_t kThrees = 0x0303030303030303ULL;
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    if constexpr (std::endian::native == std::endian::little) {
        while (i + sizeof(std::uint64_t) <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, sizeof(word));
            const std::uint64_t candidates = (word + kThrees) & kTopBits;
            if (candidates == 0) {
                i += sizeof(word);
                continue;
            }
            // The lowest marked byte is the first one in memory.
            i += static_cast<std::size_t>(std::countr_zero(candidates)) / 8;
            if (delimiterAt(text, i))
                return i;
            ++i;
        }
    }
    while (i < text.size() && !delimiterAt(text, i))
        ++i;
    return i;
}

// One parameter of a header as it stands in the text, before it is stored.
struct ParamText {
    std::string_view key;
    std::string_view value;
};

class MarkerReader {
public:
    MarkerReader(std::string_view text, DataElement& root, std::string& problem, MarkerPath path)
        : mText(text), mRoot(root), mCurrent(&root), mProblem(problem), mDirect(path == MarkerPath::Direct) {}

    bool read() {
        while (mAt < mText.size()) {
            // The direct path starts only where the state machine holds nothing half read.
            if (mDirect && !mInHeader && mMode == Mode::Marker && mMarkerSize == 0 && mKey.empty() && mValue.empty() &&
                takeHeader()) {
                if (mDepth > kMaxDataDepth)
                    return failTooDeep();
                continue;
            }
            if (!step())
                return false;
            if (mDepth > kMaxDataDepth)
                return failTooDeep();
        }
        return finish();
    }

private:
    enum class Mode { Marker, Name, Key, Value };

    bool fail(const char* message) {
        mProblem = message;
        return false;
    }
    bool failTooDeep() {
        mProblem = "Corrupt Data! The elements nest more than " + std::to_string(kMaxDataDepth) + " deep!\n";
        return false;
    }

    // A whole marker at `at` with text after it, which the state machine takes in one step too.
    bool markerAt(std::size_t at, const char* marker) const {
        return at + kSize < mText.size() && std::memcmp(mText.data() + at, marker, kSize) == 0;
    }

    // The direct path, at an Open marker outside a header: the element with its name, every
    // parameter in the writer's form (a key that is not empty, its value, the end), then the
    // CloseHeader. Whatever else follows the name is left to the state machine, in the state it
    // would have reached itself. False, with nothing read, where no element begins.
    bool takeHeader() {
        if (!markerAt(mAt, markers::kOpen))
            return false;
        const std::size_t nameStart = mAt + kSize;
        const std::size_t nameEnd = runEnd(mText, nameStart);
        // A name cut by the end of the text makes no element.
        if (nameEnd == mText.size())
            return false;
        mAt = nameEnd;
        mParams.clear();
        while (takeParam()) {
        }
        DataElement* element = makeElement({mText.data() + nameStart, nameEnd - nameStart});
        element->parent = mCurrent;
        mCurrent->children.push_back(element);
        mCurrent = element;
        ++mDepth;
        mInHeader = true;
        if (markerAt(mAt, markers::kCloseHeader)) {
            mInHeader = false;
            mAt += kSize;
        }
        return true;
    }

    // A text short enough for std::string's own buffer is copied as a block of that buffer's
    // size and then cut: a copy of fixed size takes no call to memcpy, whose branches on the
    // length were a sixth of the reader's time. The block may run past the text into the markers
    // after it, never past the end of the data.
    static constexpr std::size_t kShortText = 15;
    bool isShort(std::string_view text) const {
        return text.size() <= kShortText && text.data() + kShortText <= mText.data() + mText.size();
    }

    using Entry = ParamMap::value_type;

    // A parameter made in its place, each text at its final size (a short one copied as a
    // block of fixed size, then cut).
    void construct(Entry* at, const ParamText& param) const {
        void* place = at;
        const std::string_view key = param.key, value = param.value;
        Entry* entry = nullptr;
        if (isShort(key) && isShort(value)) {
            entry = ::new (place) Entry(std::piecewise_construct, std::forward_as_tuple(key.data(), kShortText),
                                        std::forward_as_tuple(value.data(), kShortText));
            entry->second.resize(value.size());
        } else if (isShort(key)) {
            entry = ::new (place)
                Entry(std::piecewise_construct, std::forward_as_tuple(key.data(), kShortText), std::forward_as_tuple(value));
        } else {
            ::new (place) Entry(key, value);
            return;
        }
        entry->first.resize(key.size());
    }
    // The bytes a text takes outside std::string's own buffer.
    static std::size_t heldBytes(std::string_view text) { return text.size() > kShortText ? text.size() + 1 : 0; }

    // The element of a header with the parameters in mParams. In the writer's form (each key
    // once, in byte-wise order) they are laid out, texts and all, in the element's own block and
    // lent to its map, so that freeing the element never visits them; else they are stored one
    // by one, as the state machine would.
    DataElement* makeElement(std::string_view name) const {
        std::size_t textBytes = 0;
        bool inOrder = true;
        for (std::size_t i = 0; i < mParams.size(); ++i) {
            if (i > 0 && !ParamMap::keyLess(mParams[i - 1].key, mParams[i].key)) {
                inOrder = false;
                break;
            }
            textBytes += heldBytes(mParams[i].key) + heldBytes(mParams[i].value);
        }
        if (!inOrder || mParams.empty()) {
            auto* element = new DataElement;
            element->name.assign(name);
            element->params.reserve(mParams.size());
            for (const ParamText& param : mParams)
                element->params.insert_or_assign(param.key, param.value);
            return element;
        }
        constexpr std::size_t kEntriesAt = (sizeof(DataElement) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
        const std::size_t entryBytes = mParams.size() * sizeof(Entry);
        auto* element = new (DataElement::Room{kEntriesAt - sizeof(DataElement) + entryBytes + textBytes}) DataElement;
        // The name is the caller's to change, so it is a block of its own, made before the carve.
        element->name.assign(name);
        auto* entries = reinterpret_cast<Entry*>(reinterpret_cast<char*>(element) + kEntriesAt);
        {
            HeapCarveScope carve(reinterpret_cast<char*>(entries) + entryBytes, textBytes);
            Entry* entry = entries;
            for (const ParamText& param : mParams)
                construct(entry++, param);
            // Every text went into the carve (std::string takes exactly its length and one).
            [[maybe_unused]] const std::size_t left = carve.left();
            assert(left == 0);
        }
        element->params.lend(entries, mParams.size());
        return element;
    }

    // One parameter in the writer's form at mAt, kept in mParams; false, with nothing read, for
    // anything else (an empty key, a missing value, text cut short).
    bool takeParam() {
        if (!markerAt(mAt, markers::kParamName))
            return false;
        const std::size_t keyStart = mAt + kSize;
        const std::size_t keyEnd = runEnd(mText, keyStart);
        if (keyEnd == keyStart || !markerAt(keyEnd, markers::kParamValue))
            return false;
        const std::size_t valueStart = keyEnd + kSize;
        const std::size_t valueEnd = runEnd(mText, valueStart);
        if (!markerAt(valueEnd, markers::kParamEnd))
            return false;
        mParams.push_back({{mText.data() + keyStart, keyEnd - keyStart}, {mText.data() + valueStart, valueEnd - valueStart}});
        mAt = valueEnd + kSize;
        return true;
    }

    // The state machine: one step over a marker, a marker byte or a run of text.
    bool step() {
        switch (mMode) {
        case Mode::Marker: return stepMarker();
        case Mode::Name: readName(); return true;
        case Mode::Key: readText(mKey); return true;
        case Mode::Value: readText(mValue); return true;
        }
        return true;
    }

    bool stepMarker() {
        DataKeyword keyword = DataKeywordUnknown;
        if (mMarkerSize == 0 && mAt + kSize < mText.size())
            keyword = classifyDataKeyword(mText.data() + mAt, kSize);
        if (keyword != DataKeywordUnknown) {
            // A whole marker with data after it, taken in one step: the same as collecting its
            // five bytes and acting on them at the next byte.
            mAt += kSize;
        } else {
            if (delimiterAt(mText, mAt) && mMarkerSize < kSize) {
                mMarker[mMarkerSize++] = mText[mAt++];
                return true;
            }
            // The byte at mAt is looked at again once the collected marker is acted upon.
            keyword = classifyDataKeyword(mMarker, mMarkerSize);
            mMarkerSize = 0;
        }
        switch (keyword) {
        case DataKeywordOpen:
            if (mInHeader)
                return fail("Corrupt Data! We've opened a new element without closing the previous one! \n");
            mInHeader = true;
            mMode = Mode::Name;
            break;
        case DataKeywordCloseHeader:
            if (!mInHeader)
                return fail("Corrupt Data! We have closed an element without having opened one!\n");
            mInHeader = false;
            mName.clear();
            break;
        case DataKeywordEnd:
            mInHeader = false;
            // Never climb above the element being loaded into, even when it is attached.
            if (mCurrent != &mRoot && mCurrent->parent) {
                mCurrent = mCurrent->parent;
                --mDepth;
            }
            break;
        case DataKeywordParamName:
            if (!mInHeader)
                return fail("Corrupt Data! We've defined a parameter without having opened an element!\n");
            mMode = Mode::Key;
            break;
        case DataKeywordParamValue:
            if (!mInHeader)
                return fail("Corrupt Data! We have defined a parameter value without having opened an element!\n");
            if (mKey.empty())
                return fail("Corrupt Data! We have defined a parameter value for an unedefined parameter!\n");
            mMode = Mode::Value;
            break;
        case DataKeywordParamEnd:
            if (mInHeader)
                mCurrent->params.insert_or_assign(std::move(mKey), std::move(mValue));
            mKey.clear();
            mValue.clear();
            break;
        case DataKeywordUnknown: return fail("Corrupt Data! Unrecognized keyword!\n");
        }
        return true;
    }

    void readName() {
        const std::size_t end = runEnd(mText, mAt);
        mName.append(mText, mAt, end - mAt);
        mAt = end;
        if (mAt < mText.size()) {
            // A delimiter ends the name: the element exists from here on.
            auto* element = new DataElement;
            element->name = std::move(mName);
            mName.clear();
            element->parent = mCurrent;
            mCurrent->children.push_back(element);
            mCurrent = element;
            ++mDepth;
            mMode = Mode::Marker;
        }
    }

    // A key or a value: texts after a repeated marker are appended to what was read before.
    void readText(std::string& buffer) {
        const std::size_t end = runEnd(mText, mAt);
        buffer.append(mText, mAt, end - mAt);
        mAt = end;
        if (mAt < mText.size())
            mMode = Mode::Marker;
    }

    // A good file ends on the End of its last top-level element, still collected here. Data
    // that stops anywhere else was cut short: its open elements would read as whole ones (a
    // level with one wall row, a save without its progress).
    bool finish() {
        const bool endsOnEnd =
            mMode == Mode::Marker && classifyDataKeyword(mMarker, mMarkerSize) == DataKeywordEnd;
        if (endsOnEnd && mCurrent != &mRoot && mCurrent->parent)
            mCurrent = mCurrent->parent;
        if (!endsOnEnd || mCurrent != &mRoot)
            return fail("Corrupt Data! The data ends inside an element!\n");
        return true;
    }

    std::string_view mText;
    DataElement& mRoot;        // the element loaded into; never left upward
    DataElement* mCurrent;     // the element whose header or children are being read
    std::size_t mDepth = 0;    // of mCurrent below mRoot
    std::string& mProblem;
    const bool mDirect;        // the direct path is taken where it can be
    std::size_t mAt = 0;       // the next byte to read
    Mode mMode = Mode::Marker;
    bool mInHeader = false;    // between an Open and its CloseHeader
    char mMarker[kSize] = {};  // marker bytes collected one by one
    std::size_t mMarkerSize = 0;
    std::string mName, mKey, mValue;  // the state machine's texts read so far
    std::vector<ParamText> mParams;   // the direct path's parameters of the current header
};

} // namespace

bool readMarkerText(std::string_view text, DataElement& root, std::string& problem, MarkerPath path) {
    return MarkerReader(text, root, problem, path).read();
}

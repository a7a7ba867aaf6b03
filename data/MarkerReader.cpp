#include "data/MarkerReader.h"

#include "data/DataElement.h"
#include "data/Markers.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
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
#if defined(__SSE2__)
    // Sixteen bytes at a time where the vector unit is there: a byte is a candidate when it is
    // 0x7D or above (its unsigned maximum with 0x7D is itself).
    const __m128i lowest = _mm_set1_epi8(static_cast<char>(0x7D));
    while (i + 16 <= text.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, lowest), bytes)));
        while (candidates != 0) {
            const std::size_t at = i + static_cast<unsigned>(std::countr_zero(candidates));
            if (delimiterAt(text, at))
                return at;
            candidates &= candidates - 1;
        }
        i += 16;
    }
#endif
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

// Where runs end, for a reader whose positions only go forward: the candidates of runEnd for 64
// bytes at a time are kept as a mask, so that the end of a run within them is a shift and a count
// on that mask. Each run's end then no longer waits on loading and comparing the bytes from where
// it starts, and the next 64 bytes can be looked at before the reader gets there.
class RunScanner {
public:
    // Positions asked for start at `from`.
    RunScanner(std::string_view text, std::size_t from) : mText(text), mBase(from) { load(); }

    // runEnd(text, i), for i at or after every position asked before.
    std::size_t end(std::size_t i) {
#if defined(__SSE2__)
        // The usual case: the run ends on the first candidate after i in the block.
        const std::size_t offset = i - mBase;
        if (offset < kBlock) [[likely]] {
            const std::uint64_t candidates = mMask >> offset;
            if (candidates != 0) [[likely]] {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(candidates));
                if (delimiterAt(mText, at)) [[likely]]
                    return at;
            }
        }
        return endFurther(i);
#else
        return runEnd(mText, i);
#endif
    }

private:
    static constexpr std::size_t kBlock = 64;

    std::size_t endFurther(std::size_t i) {
        for (;;) {
            if (!mMasked)
                return runEnd(mText, i);
            const std::size_t offset = i - mBase;
            if (offset < kBlock) {
                for (std::uint64_t candidates = mMask >> offset; candidates != 0; candidates &= candidates - 1) {
                    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(candidates));
                    if (delimiterAt(mText, at))
                        return at;
                }
                i = mBase + kBlock;
            }
            mBase += kBlock;
            load();
        }
    }

    // The mask of the block at mBase where the text holds all of it; else none (runEnd scans).
    void load() {
        mMask = 0;
        mMasked = mBase + kBlock <= mText.size();
#if defined(__SSE2__)
        if (!mMasked)
            return;
        const char* block = mText.data() + mBase;
        const __m128i lowest = _mm_set1_epi8(static_cast<char>(0x7D));
        const auto candidates = [&lowest](const char* at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return std::uint64_t(static_cast<std::uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, lowest), bytes))));
        };
        mMask = candidates(block) | candidates(block + 16) << 16 | candidates(block + 32) << 32 |
                candidates(block + 48) << 48;
#endif
    }

    std::string_view mText;
    std::size_t mBase;        // the block's first position
    std::uint64_t mMask = 0;  // a bit for each candidate in the block, the first position lowest
    bool mMasked = false;     // the block lies wholly in the text
};

// The first eight bytes of a key read by takeParams as a number that orders keys as
// ParamMap::keyLess does where two of them differ (bytes past the key count as zero). Every such
// key has eight bytes of text from its start, its value's markers following it.
inline std::uint64_t keyWord(const char* key, std::size_t size) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, key, sizeof bytes);
    if constexpr (std::endian::native == std::endian::little)
        bytes = __builtin_bswap64(bytes);
    return size >= 8 ? bytes : bytes & ~(~std::uint64_t(0) >> (8 * size));
}

// A text this size or shorter is copied as one block of this size where the text goes on that far.
constexpr std::size_t kTextBlock = 16;

// Copies `size` bytes of a text at `from` (the text ends at `end`) to `to`, which has room for
// kTextBlock bytes past them.
inline void copyText(char* to, const char* from, std::size_t size, const char* end) {
    if (size <= kTextBlock && end - from >= static_cast<std::ptrdiff_t>(kTextBlock))
        std::memcpy(to, from, kTextBlock);
    else
        std::memcpy(to, from, size);
}

// Names up to this size live in std::string's own buffer.
constexpr std::size_t kShortName = 15;

// A parameter's end and the next one's ParamName, as the writer writes them one after another.
constexpr char kEndThenName[] = "\x8C\xB6\xA7\xB6\x8C\x8C\xB6\xAB\xB6\x8C";
static_assert(sizeof kEndThenName == 2 * kSize + 1);

class MarkerReader {
public:
    MarkerReader(std::string_view text, DataElement& root, std::string& problem, MarkerPath path)
        : mText(text), mRoot(root), mCurrent(&root), mProblem(problem),
          // Where a text lies is kept in 32 bits.
          mDirect(path == MarkerPath::Direct && text.size() <= UINT32_MAX) {}

    bool read() {
        while (mAt < mText.size()) {
            // The direct path starts only where the state machine holds nothing half read.
            if (mDirect && !mInHeader && mMode == Mode::Marker && mMarkerSize == 0 && mKey.empty() && mValue.empty() &&
                (takeEnd() || takeHeader())) {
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

    // The direct path, at an End marker outside a header with text after it: what the state
    // machine does with it.
    bool takeEnd() {
        if (!markerAt(mAt, markers::kEnd))
            return false;
        mAt += kSize;
        closeElement();
        return true;
    }

    // Back up to the element's parent, never above the element being loaded into, even when it
    // is attached.
    void closeElement() {
        mInHeader = false;
        if (mCurrent != &mRoot && mCurrent->parent) {
            mCurrent = mCurrent->parent;
            --mDepth;
        }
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
        const std::size_t count = takeParams();
        DataElement* element = makeElement({mText.data() + nameStart, nameEnd - nameStart}, count);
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

    // The element of a header with `count` parameters in mSpans. In the writer's form (each key
    // once, in byte-wise order) its keys and values, gathered in mTexts, are laid out in the
    // element's own block with where each text ends, and its map makes strings of them only once
    // they are looked at; so reading and freeing a tree makes no strings. Else the parameters are
    // stored one by one, as the state machine would.
    DataElement* makeElement(std::string_view name, std::size_t count) const {
        const char* texts = mTexts.data();
        if (!mInOrder || count == 0) {
            auto* element = new DataElement;
            element->name.assign(name);
            element->params.reserve(count);
            for (std::size_t i = 0, keyAt = 0; i < count; keyAt = mSpans[i++].valueEnd) {
                const ParamMap::TextSpan& span = mSpans[i];
                element->params.insert_or_assign(std::string_view(texts + keyAt, span.keyEnd - keyAt),
                                                 std::string_view(texts + span.keyEnd, span.valueEnd - span.keyEnd));
            }
            return element;
        }
        static_assert(sizeof(DataElement) % alignof(ParamMap::TextSpan) == 0);
        auto* element = new (DataElement::Room{ParamMap::readBlockBytes(mSpans.data(), count)}) DataElement;
        // A short name is copied as a block of the string's own buffer's size, then cut (no call
        // for the copy), where the text goes on that far.
        if (name.size() <= kShortName &&
            static_cast<std::size_t>(name.data() - mText.data()) + kShortName <= mText.size()) {
            element->name.~basic_string();
            ::new (static_cast<void*>(&element->name)) std::string(name.data(), kShortName);
            element->name.resize(name.size());
        } else {
            element->name.assign(name);
        }
        element->params.adoptRead(mSpans.data(), texts, count, reinterpret_cast<char*>(element) + sizeof(DataElement));
        return element;
    }

    // The parameters in the writer's form from mAt on, kept in mSpans over their keys and values
    // gathered in mTexts one after another (the markers left out: a smaller tree), with
    // mInOrder; stops, with mAt after the last one taken, at anything else (an empty key, a
    // missing value, text cut short). Returns how many were taken. Apart from read() and with
    // the text in locals, so that its loop keeps its values in registers.
    [[gnu::noinline]] std::size_t takeParams() {
        mInOrder = true;
        if (!markerAt(mAt, markers::kParamName))
            return 0;
        const std::string_view view = mText;
        const char* const text = view.data();
        const std::size_t size = view.size();
        // The keys and values are gathered at `out` without the markers between them.
        char* base = mTexts.data();
        char* out = base;
        char* outEnd = base + mTexts.size();
        // The spans are written at `span`, up to `room`.
        ParamMap::TextSpan* span = mSpans.data();
        ParamMap::TextSpan* room = span + mSpans.size();
        bool inOrder = true;
        // Before the first key: the empty key, which sorts first.
        std::uint64_t previousWord = 0;
        // At a ParamName marker with text after it.
        std::size_t at = mAt;
        RunScanner scan(view, at + kSize);
        for (;;) {
            const std::size_t keyStart = at + kSize;
            const std::size_t keyEnd = scan.end(keyStart);
            if (keyEnd == keyStart || keyEnd + kSize >= size || std::memcmp(text + keyEnd, markers::kParamValue, kSize) != 0)
                break;
            const std::size_t valueStart = keyEnd + kSize;
            const std::size_t valueEnd = scan.end(valueStart);
            // The usual end of a parameter, with the next one's ParamName after it, or the last.
            const bool next = valueEnd + 2 * kSize < size && std::memcmp(text + valueEnd, kEndThenName, 2 * kSize) == 0;
            if (!next && (valueEnd + kSize >= size || std::memcmp(text + valueEnd, markers::kParamEnd, kSize) != 0))
                break;
            const std::size_t keySize = keyEnd - keyStart;
            const std::uint64_t word = keyWord(text + keyStart, keySize);
            if (word <= previousWord) [[unlikely]] {
                // The one before is the last span written (the empty key before the first).
                std::string_view previousKey;
                if (span != mSpans.data()) {
                    const std::uint32_t previousAt = span - 1 == mSpans.data() ? 0 : span[-2].valueEnd;
                    previousKey = std::string_view(base + previousAt, span[-1].keyEnd - previousAt);
                }
                if (word < previousWord || !ParamMap::keyLess(previousKey, {text + keyStart, keySize}))
                    inOrder = false;
            }
            previousWord = word;
            if (span == room) [[unlikely]] {
                const std::size_t taken = mSpans.size();
                mSpans.resize(std::max<std::size_t>(2 * taken, 16));
                span = mSpans.data() + taken;
                room = mSpans.data() + mSpans.size();
            }
            const std::size_t valueSize = valueEnd - valueStart;
            if (static_cast<std::size_t>(outEnd - out) < keySize + valueSize + 2 * kTextBlock) [[unlikely]] {
                const auto used = static_cast<std::size_t>(out - base);
                mTexts.resize(std::max<std::size_t>(2 * mTexts.size(), used + keySize + valueSize + 4096));
                base = mTexts.data();
                out = base + used;
                outEnd = base + mTexts.size();
            }
            copyText(out, text + keyStart, keySize, text + size);
            out += keySize;
            span->keyEnd = static_cast<std::uint32_t>(out - base);
            copyText(out, text + valueStart, valueSize, text + size);
            out += valueSize;
            span->valueEnd = static_cast<std::uint32_t>(out - base);
            ++span;
            at = valueEnd + kSize;
            if (!next)
                break;
        }
        const auto count = static_cast<std::size_t>(span - mSpans.data());
        mAt = at;
        mInOrder = inOrder;
        return count;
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
            closeElement();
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
    // The direct path's parameters of the current header, counted from its first key's place.
    std::vector<ParamMap::TextSpan> mSpans;
    std::vector<char> mTexts;  // their keys and values, one after another
    bool mInOrder = true;  // their keys each once, in byte-wise order
};

} // namespace

bool readMarkerText(std::string_view text, DataElement& root, std::string& problem, MarkerPath path) {
    return MarkerReader(text, root, problem, path).read();
}

// The parameters of one DataElement: key -> value texts in byte-wise key order, with the part of
// std::map's interface the game uses (find, count, insert_or_assign, emplace, erase, operator[],
// iteration in key order). Kept in one sorted vector: a file's parameters arrive in key order
// (the writer writes them so), so reading appends without a tree node per parameter, which was
// most of the reader's time.
//
// A map read from a file starts as the texts where the reader found them (spans of bytes kept
// in its element's own block): reading and freeing a tree makes no strings. The first look at
// the entries makes them, keys and values, in one block of the map's own that is freed whole
// (its strings are never destroyed one by one); the first change copies them into storage that
// is changed as usual. So even a look changes the map's insides: one thread at a time.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class ParamMap {
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    // Where a parameter's key and value end in the texts of a map read from a file, which hold
    // each key and its value one after another: a key begins where the value before ends (the
    // first at 0), its value where the key ends.
    struct TextSpan {
        std::uint32_t keyEnd, valueEnd;
    };

    ParamMap() = default;
    // A copy of texts as read stays texts as read, in a block of its own.
    ParamMap(const ParamMap& other) {
        if (other.mSpans)
            copyRead(other);
        else
            mEntries.assign(other.begin(), other.end());
    }
    // Texts as read in their element's block go with it, so a move copies them.
    ParamMap(ParamMap&& other) noexcept(false) {
        if (other.mSpans && !other.mOwnsRead)
            copyRead(other);
        else
            swap(other);
        other.clear();
    }
    ParamMap& operator=(const ParamMap& other) {
        if (this != &other) {
            ParamMap copy(other);
            swap(copy);
        }
        return *this;
    }
    ParamMap& operator=(ParamMap&& other) {
        if (this != &other) {
            ParamMap moved(std::move(other));
            swap(moved);
        }
        return *this;
    }
    // Writes nothing: freeing a tree read from a file only reads each element.
    ~ParamMap() {
        if (mBlock)
            ::operator delete(mBlock);
        if (mOwnsRead)
            ::operator delete(const_cast<TextSpan*>(mSpans));
    }

    // Changeable access copies entries read or made in a block out first; a look does not.
    iterator begin() { own(); return mEntries.data(); }
    iterator end() { own(); return mEntries.data() + mEntries.size(); }
    const_iterator begin() const { return made(); }
    const_iterator end() const { return made() + size(); }
    std::size_t size() const { return mCount != 0 ? mCount : mEntries.size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        drop();
        mEntries.clear();
    }

    iterator find(std::string_view key) {
        own();
        return const_cast<iterator>(std::as_const(*this).find(key));
    }
    const_iterator find(std::string_view key) const {
        const const_iterator at = lowerBound(key);
        return at != end() && at->first == key ? at : end();
    }
    std::size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    // Room for `count` entries, so that a reader which knows them all grows the storage once.
    void reserve(std::size_t count) {
        own();
        mEntries.reserve(count);
    }

    // Whether `key` sorts after every key held, where a reader of keys in order appends.
    bool sortsLast(std::string_view key) const { return empty() || keyLess(end()[-1].first, key); }
    // The size of a block of texts as read for `count` parameters (not zero): their spans, their
    // texts, and room after the last text (a short text is made as a copy of std::string's own
    // buffer's size and then cut, which may read past it).
    static std::size_t readBlockBytes(const TextSpan* spans, std::size_t count) {
        return count * sizeof(TextSpan) + spans[count - 1].valueEnd + kReadTail;
    }
    // For the reader, on an empty map: lays out `count` parameters (not zero; keys each once, in
    // byte-wise order), spans over `texts`, in `block` of readBlockBytes, and keeps them as read
    // there. The block lies in the element holding this map and stays while it lives.
    void adoptRead(const TextSpan* spans, const char* texts, std::size_t count, char* block) {
        if (mCount != 0 || !mEntries.empty())
            clear();
        layRead(spans, texts, count, block);
    }
    // Whether the entries are still the texts as read (nothing has looked at them yet).
    bool asRead() const { return mSpans != nullptr; }
    // The value of `key` without making strings of texts as read; null when the key is absent.
    // The view lasts until the map changes or is looked at through its entries.
    std::optional<std::string_view> findText(std::string_view key) const;
    // Byte-wise order of keys, as the map keeps them.
    static bool keyLess(std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        return a.size() < b.size();
    }

    // Sets the value, adding the key when it is new; true in .second when it was added.
    template <class K, class V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
        own();
        const auto at = lowerBound(std::string_view(key));
        if (at != mEntries.end() && at->first == std::string_view(key)) {
            at->second = std::forward<V>(value);
            return {&*at, false};
        }
        return {add(at, std::forward<K>(key), std::forward<V>(value)), true};
    }
    // Adds the key with the value unless the key is there already (then nothing changes).
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        own();
        const auto at = lowerBound(std::string_view(key));
        if (at != mEntries.end() && at->first == std::string_view(key))
            return {&*at, false};
        return {add(at, std::forward<K>(key), std::forward<V>(value)), true};
    }
    template <class K, class V>
    std::pair<iterator, bool> try_emplace(K&& key, V&& value) {
        return emplace(std::forward<K>(key), std::forward<V>(value));
    }
    std::string& operator[](std::string_view key) { return emplace(key, std::string_view()).first->second; }

    std::size_t erase(std::string_view key) {
        const const_iterator at = std::as_const(*this).find(key);
        if (at == std::as_const(*this).end())
            return 0;
        erase(at);
        return 1;
    }
    iterator erase(const_iterator at) {
        const auto index = static_cast<std::size_t>(at - std::as_const(*this).begin());
        own();
        mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
        return mEntries.data() + index;
    }

    bool operator==(const ParamMap& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    // The entries as strings: those of the map's own, or those made in the block.
    const value_type* made() const {
        if (mSpans) [[unlikely]]
            makeEntries();
        return mCount != 0 ? mBlock : mEntries.data();
    }
    // Makes the strings of the texts as read in one block (ParamMap.cpp).
    void makeEntries() const;
    // Takes a copy of the other's texts as read, in a block of this map's own.
    void copyRead(const ParamMap& other);
    // Copies spans and texts into a block laid out as readBlockBytes says and keeps them as read.
    void layRead(const TextSpan* spans, const char* texts, std::size_t count, char* block);
    // The texts of a map as read: they follow its spans.
    const char* readTexts() const { return reinterpret_cast<const char*>(mSpans + mCount); }
    static constexpr std::size_t kReadTail = 16;
    void swap(ParamMap& other) noexcept {
        mEntries.swap(other.mEntries);
        std::swap(mSpans, other.mSpans);
        std::swap(mOwnsRead, other.mOwnsRead);
        std::swap(mBlock, other.mBlock);
        std::swap(mCount, other.mCount);
    }
    void dropRead() const {
        // A copy's spans begin its block.
        if (mOwnsRead)
            ::operator delete(const_cast<TextSpan*>(mSpans));
        mOwnsRead = false;
        mSpans = nullptr;
    }
    // Copies entries read or made in the block into storage of the map's own.
    void own() {
        if (mCount == 0)
            return;
        const value_type* from = made();
        std::vector<value_type> copy;
        copy.reserve(std::max<std::size_t>(mCount, kFirstRoom));
        copy.assign(from, from + mCount);
        drop();
        mEntries = std::move(copy);
    }
    // Forgets the entries read or made in the block; the block's strings are not destroyed one
    // by one, as their texts lie in the block too.
    void drop() {
        if (mBlock)
            ::operator delete(mBlock);
        mBlock = nullptr;
        dropRead();
        mCount = 0;
    }
    const_iterator lowerBound(std::string_view key) const {
        // Reading appends in key order: the end is the usual place.
        if (sortsLast(key))
            return end();
        return search(key);
    }
    std::vector<value_type>::iterator lowerBound(std::string_view key) {
        if (sortsLast(key))
            return mEntries.end();
        return mEntries.begin() + (search(key) - mEntries.data());
    }
    // Apart from lowerBound, so that the test for the end stays small enough to inline.
    [[gnu::noinline]] const_iterator search(std::string_view key) const {
        return std::lower_bound(begin(), end(), key,
                                [](const value_type& entry, std::string_view k) { return keyLess(entry.first, k); });
    }
    // Key and value are made in their place, each from what the caller gives: a value read from
    // a file takes exactly its own length, with no copy or move on the way.
    template <class K, class V>
    iterator add(std::vector<value_type>::iterator at, K&& key, V&& value) {
        if (mEntries.capacity() == 0) {
            // Room for an entity's usual parameters at once instead of growing by doubling.
            mEntries.reserve(kFirstRoom);
            at = mEntries.end();
        }
        return &*mEntries.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                  std::forward_as_tuple(std::forward<V>(value)));
    }

    static constexpr std::size_t kFirstRoom = 8;
    std::vector<value_type> mEntries;  // the map's own, sorted by key, byte-wise
    // Read from a file (spans of bytes) or made from that (entries in a block), while mCount is
    // not zero; mEntries is empty meanwhile.
    mutable const TextSpan* mSpans = nullptr;  // their texts follow them
    mutable value_type* mBlock = nullptr;
    mutable std::uint32_t mCount = 0;
    mutable bool mOwnsRead = false;  // the spans and bytes are in a block of the map's own (a copy)
};

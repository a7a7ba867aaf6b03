// The parameters of one DataElement: key -> value texts in byte-wise key order, with the part of
// std::map's interface the game uses (find, count, insert_or_assign, emplace, erase, operator[],
// iteration in key order). Kept in one sorted vector: a file's parameters arrive in key order
// (the writer writes them so), so reading appends without a tree node per parameter, which was
// most of the reader's time. A map read from a file may instead borrow its entries: they lie,
// texts and all, in its element's own block, are never destroyed one by one, and are copied out
// into storage of the map's own before anything changes them.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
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

    ParamMap() = default;
    ParamMap(const ParamMap& other) : mEntries(other.begin(), other.end()) {}
    // Borrowed entries go with the element that holds them, so a move copies them.
    ParamMap(ParamMap&& other) : mEntries(std::move(other.mEntries)) {
        if (other.mLent)
            mEntries.assign(other.begin(), other.end());
        other.clear();
    }
    ParamMap& operator=(const ParamMap& other) {
        if (this != &other) {
            std::vector<value_type> copy(other.begin(), other.end());
            dropLent();
            mEntries = std::move(copy);
        }
        return *this;
    }
    ParamMap& operator=(ParamMap&& other) {
        if (this == &other)
            return *this;
        if (other.mLent)
            return *this = static_cast<const ParamMap&>(other);
        dropLent();
        mEntries = std::move(other.mEntries);
        other.clear();
        return *this;
    }
    ~ParamMap() = default;

    // Changeable access copies borrowed entries out first; read-only access does not.
    iterator begin() { own(); return mEntries.data(); }
    iterator end() { own(); return mEntries.data() + mEntries.size(); }
    const_iterator begin() const { return mLent ? mLent : mEntries.data(); }
    const_iterator end() const { return mLent ? mLent + mLentSize : mEntries.data() + mEntries.size(); }
    std::size_t size() const { return mLent ? mLentSize : mEntries.size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        dropLent();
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
    // Appends an entry made from the arguments as std::pair takes them; its key must sort last.
    // For a reader that builds the texts in place.
    template <class... Args>
    value_type& emplaceLast(Args&&... args) {
        own();
        return mEntries.emplace_back(std::forward<Args>(args)...);
    }
    // For the reader: takes `count` entries in byte-wise key order, each key once, that lie in
    // the block of the element holding this map with their texts, and that are never destroyed
    // (neither here nor by their holder). Only for an empty map.
    void lend(const value_type* entries, std::size_t count) {
        mEntries.clear();
        mLent = count > 0 ? entries : nullptr;
        mLentSize = static_cast<std::uint32_t>(count);
    }
    // Whether the entries are borrowed still (nothing changed them since they were lent).
    bool borrowed() const { return mLent != nullptr; }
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
    // Copies borrowed entries into storage of the map's own; the borrowed ones stay as they
    // are, with their element's block.
    void own() {
        if (!mLent)
            return;
        std::vector<value_type> copy;
        copy.reserve(std::max<std::size_t>(mLentSize, kFirstRoom));
        copy.assign(mLent, mLent + mLentSize);
        mEntries = std::move(copy);
        dropLent();
    }
    void dropLent() {
        mLent = nullptr;
        mLentSize = 0;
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
    std::vector<value_type> mEntries;     // sorted by key, byte-wise; empty while borrowing
    const value_type* mLent = nullptr;    // borrowed entries, or null
    std::uint32_t mLentSize = 0;
};

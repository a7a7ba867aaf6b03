// The parameters of one DataElement: key -> value texts in byte-wise key order, with the part of
// std::map's interface the game uses (find, count, insert_or_assign, emplace, erase, operator[],
// iteration in key order). Kept in one sorted vector: a file's parameters arrive in key order
// (the writer writes them so), so reading appends without a tree node per parameter, which was
// most of the reader's time.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class ParamMap {
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    void clear() { mEntries.clear(); }

    iterator find(std::string_view key) {
        const auto at = lowerBound(key);
        return at != mEntries.end() && at->first == key ? at : mEntries.end();
    }
    const_iterator find(std::string_view key) const {
        const auto at = const_cast<ParamMap*>(this)->lowerBound(key);
        return at != mEntries.end() && at->first == key ? const_iterator(at) : mEntries.end();
    }
    std::size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    // Room for `count` entries, so that a reader which knows them all grows the storage once.
    void reserve(std::size_t count) { mEntries.reserve(count); }

    // Whether `key` sorts after every key held, where a reader of keys in order appends.
    bool sortsLast(std::string_view key) const { return mEntries.empty() || keyLess(mEntries.back().first, key); }
    // Appends an entry made from the arguments as std::pair takes them; its key must sort last.
    // For a reader that builds the texts in place.
    template <class... Args>
    value_type& emplaceLast(Args&&... args) {
        return mEntries.emplace_back(std::forward<Args>(args)...);
    }

    // Sets the value, adding the key when it is new; true in .second when it was added.
    template <class K, class V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
        const auto at = lowerBound(std::string_view(key));
        if (at != mEntries.end() && at->first == std::string_view(key)) {
            at->second = std::forward<V>(value);
            return {at, false};
        }
        return {add(at, std::forward<K>(key), std::forward<V>(value)), true};
    }
    // Adds the key with the value unless the key is there already (then nothing changes).
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const auto at = lowerBound(std::string_view(key));
        if (at != mEntries.end() && at->first == std::string_view(key))
            return {at, false};
        return {add(at, std::forward<K>(key), std::forward<V>(value)), true};
    }
    template <class K, class V>
    std::pair<iterator, bool> try_emplace(K&& key, V&& value) {
        return emplace(std::forward<K>(key), std::forward<V>(value));
    }
    std::string& operator[](std::string_view key) { return emplace(key, std::string_view()).first->second; }

    std::size_t erase(std::string_view key) {
        const auto at = find(key);
        if (at == mEntries.end())
            return 0;
        mEntries.erase(at);
        return 1;
    }
    iterator erase(const_iterator at) { return mEntries.erase(at); }

    bool operator==(const ParamMap& other) const = default;

private:
    // Byte-wise order, compared here rather than through memcmp: keys mostly differ in their
    // first byte or two, and a call per comparison was an eighth of the reader's work.
    static bool keyLess(std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i)
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        return a.size() < b.size();
    }
    iterator lowerBound(std::string_view key) {
        // Reading appends in key order: the end is the usual place.
        if (sortsLast(key))
            return mEntries.end();
        return search(key);
    }
    // Apart from lowerBound, so that the test for the end stays small enough to inline.
    [[gnu::noinline]] iterator search(std::string_view key) {
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, std::string_view k) { return keyLess(entry.first, k); });
    }
    // Key and value are made in their place, each from what the caller gives: a value read from
    // a file takes exactly its own length, with no copy or move on the way.
    template <class K, class V>
    iterator add(const_iterator at, K&& key, V&& value) {
        if (mEntries.capacity() == 0) {
            // Room for an entity's usual parameters at once instead of growing by doubling.
            mEntries.reserve(kFirstRoom);
            at = mEntries.end();
        }
        return mEntries.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                std::forward_as_tuple(std::forward<V>(value)));
    }

    static constexpr std::size_t kFirstRoom = 8;
    std::vector<value_type> mEntries;  // sorted by key, byte-wise
};

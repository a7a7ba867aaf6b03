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

    // Sets the value, adding the key when it is new; true in .second when it was added.
    template <class K, class V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
        auto [at, added] = place(std::forward<K>(key));
        at->second = std::forward<V>(value);
        return {at, added};
    }
    // Adds the key with the value unless the key is there already (then nothing changes).
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        auto [at, added] = place(std::forward<K>(key));
        if (added)
            at->second = std::forward<V>(value);
        return {at, added};
    }
    template <class K, class V>
    std::pair<iterator, bool> try_emplace(K&& key, V&& value) {
        return emplace(std::forward<K>(key), std::forward<V>(value));
    }
    std::string& operator[](std::string_view key) { return place(key).first->second; }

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
    iterator lowerBound(std::string_view key) {
        // Reading appends in key order: the end is the usual place.
        if (mEntries.empty() || std::string_view(mEntries.back().first) < key)
            return mEntries.end();
        return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                [](const value_type& entry, std::string_view k) { return std::string_view(entry.first) < k; });
    }
    template <class K>
    std::pair<iterator, bool> place(K&& key) {
        const std::string_view text(key);
        const auto at = lowerBound(text);
        if (at != mEntries.end() && at->first == text)
            return {at, false};
        if (mEntries.capacity() == 0) {
            // Room for an entity's usual parameters at once instead of growing by doubling.
            mEntries.reserve(kFirstRoom);
            return {mEntries.emplace(mEntries.end(), std::string(std::forward<K>(key)), std::string()), true};
        }
        return {mEntries.emplace(at, std::string(std::forward<K>(key)), std::string()), true};
    }

    static constexpr std::size_t kFirstRoom = 8;
    std::vector<value_type> mEntries;  // sorted by key, byte-wise
};

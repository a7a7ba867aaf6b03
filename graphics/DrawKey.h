// What a picture drawn once depends on, word by word, so that kept pixels are reused only while
// every input of their draw is exactly as it was (floats by their bits, pointers whole).
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

class DrawKey {
public:
    void addFloat(float value) { mWords.push_back(std::bit_cast<std::uint32_t>(value)); }
    void addInt(std::int64_t value) {
        mWords.push_back(static_cast<std::uint32_t>(value));
        mWords.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
    }
    void addPointer(const void* pointer) { addInt(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }

    void append(const DrawKey& other) { mWords.insert(mWords.end(), other.mWords.begin(), other.mWords.end()); }
    bool empty() const { return mWords.empty(); }
    std::size_t size() const { return mWords.size(); }
    // Drops what was added after the key had `size` words.
    void truncate(std::size_t size) { mWords.resize(size); }
    void clear() { mWords.clear(); }
    bool operator==(const DrawKey& other) const { return mWords == other.mWords; }

private:
    std::vector<std::uint32_t> mWords;
};

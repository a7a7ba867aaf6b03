/*
 * Gives objects their program-wide ids and builds the two texts that name a class in data files. A
 * fresh id comes from the free list while that holds one, else from the counter. Ids read from
 * data push the same counter up through noteIdFromData, so ids drawn later do not repeat them
 * below the largest value.
 */
#include "data/Serializable.h"

#include <limits>

std::int32_t Serializable::idCounter = 0;
std::vector<std::int32_t> Serializable::freeIds;

Serializable::Serializable() {
    setId(0);
}

void Serializable::setId(std::int32_t newId) {
    id = newId != 0 ? newId : freshId();
}

std::int32_t Serializable::freshId() {
    if (!freeIds.empty()) {
        std::int32_t recycled = freeIds.back();
        freeIds.pop_back();
        return recycled;
    }
    // Saturates instead of overflowing; only a data file naming the largest id gets here.
    if (idCounter < std::numeric_limits<std::int32_t>::max())
        ++idCounter;
    return idCounter;
}

// With the counter at 5, id 41 moves it to 42 and the next fresh id is 43. An id equal to the
// counter needs no step, because freshId increments before it returns.
void Serializable::noteIdFromData(std::int32_t dataId) {
    if (dataId > idCounter)
        idCounter = dataId < std::numeric_limits<std::int32_t>::max() ? dataId + 1 : dataId;
}

std::uint32_t typeHashValue(std::string_view className) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::string_view text) {
        for (char c : text) {
            // Without the cast, a negative char would be sign-extended and flip the upper 24 bits
            // of the hash as well.
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    };
    mix("?AV");
    mix(className);
    mix("@@");
    return hash;
}

std::string typeHashOf(std::string_view className) {
    return std::to_string(typeHashValue(className));
}

std::string typeNameOf(std::string_view className) {
    return "class " + std::string(className);
}

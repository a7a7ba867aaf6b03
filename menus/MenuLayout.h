// What the menus' layouts are made of: GlobalData numbers (a missing key gives 0), the length
// of a text, and windows placed by the four keys prefix + "_Width", "_Height", "_X", "_Y".
#pragma once
#include "data/GlobalData.h"
#include "scene/GameUIWindow.h"

#include <cstdint>
#include <string>

namespace menulayout {

inline float global(const char* key) {
    return getGlobalFloat(key, 0.0f);
}

inline float characters(const char* text) {
    return static_cast<float>(std::char_traits<char>::length(text));
}

inline GameUIWindow window(const std::string& prefix, std::uint32_t kind, bool open) {
    return GameUIWindow(global((prefix + "_Width").c_str()), global((prefix + "_Height").c_str()),
                        global((prefix + "_X").c_str()), global((prefix + "_Y").c_str()), kind, open);
}

} // namespace menulayout

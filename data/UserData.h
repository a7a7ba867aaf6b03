// The player's progress and the save file. (Filled in with the data layer.)
#pragma once
#include <string>

class UserData {
public:
    void load() {}
    void recordLevel(const std::string&) {}
};

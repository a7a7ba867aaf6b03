#include "data/GlobalData.h"

#include "core/Files.h"
#include "data/DataElement.h"
#include "data/ValueText.h"

#include <cstdio>
#include <map>
#include <set>

namespace {

// Never cleared, never destroyed: callers may ask during shutdown.
std::map<std::string, std::string, std::less<>>& globalTable() {
    static auto* table = new std::map<std::string, std::string, std::less<>>;
    return *table;
}

// The names a word was said about since the table was last loaded.
std::set<std::string, std::less<>>& toldNames() {
    static auto* told = new std::set<std::string, std::less<>>;
    return *told;
}

bool firstWordAbout(const std::string& name) {
    return toldNames().insert(name).second;
}

template <class T>
T globalNumber(const std::string& name, T fallback, std::optional<T> (*parse)(std::string_view)) {
    const auto& table = globalTable();
    auto it = table.find(name);
    if (it == table.end())
        return fallback;
    if (std::optional<T> value = parse(it->second))
        return *value;
    if (firstWordAbout(name))
        reportBadNumber(name, it->second);
    return fallback;
}

} // namespace

bool loadGlobalData(const std::string& path) {
    DataElement root;
    std::string problem;
    // A partial tree of a broken file is not used.
    if (!root.loadFile(path, true, problem) || root.children.empty()) {
        std::printf("GlobalData not loaded: %s (%s); every tunable keeps its default\n", path.c_str(),
                    root.children.empty() && problem.empty() ? "no entries" : dataProblemReason(problem).c_str());
        return false;
    }
    auto& table = globalTable();
    toldNames().clear();
    // An entry without a value says nothing: the caller's default (or an earlier value) stands.
    for (const DataElement* element : root.children)
        if (const std::string* value = element->findParam("value"))
            table.insert_or_assign(element->name, *value);
    return true;
}

std::string peekGlobal(const std::string& path, const std::string& name) {
    DataElement root;
    std::string problem;
    // This load prints no report: a broken file is reported where loadGlobalData reads it.
    if (!root.loadFile(path, false, problem))
        return {};
    std::string value;
    for (const DataElement* element : root.children)
        if (element->name == name)
            if (const std::string* found = element->findParam("value"))
                value = *found;
    return value;
}

void resetGlobalData() {
    globalTable().clear();
    toldNames().clear();
}

std::string getGlobal(const std::string& name, const std::string& fallback) {
    const auto& table = globalTable();
    auto it = table.find(name);
    return it != table.end() ? it->second : fallback;
}

std::string getGlobalFile(const std::string& name, const std::string& prefix, const std::string& suffix,
                          const std::string& fallback) {
    std::string file = prefix + getGlobal(name, fallback) + suffix;
    return acceptsDataFile(file, ("GlobalData " + name).c_str()) ? file : std::string();
}

float getGlobalFloat(const std::string& name, float fallback) {
    return globalNumber<float>(name, fallback, &parseFloat);
}

std::int32_t getGlobalInt(const std::string& name, std::int32_t fallback) {
    return globalNumber<std::int32_t>(name, fallback, &parseInt32);
}

void tellAboutGlobal(const std::string& name, const std::string& line) {
    if (firstWordAbout(name))
        std::printf("%s\n", line.c_str());
}

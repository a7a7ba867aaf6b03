// The source's layers as the README's map gives them: a folder includes from its own layer and
// the layers below, and the front-end, editor and debug folders not from each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kLayers = {
    {"platform", 1},
    {"core", 2}, {"data", 2}, {"graphics", 2}, {"audio", 2}, {"scene", 2},
    {"gameplay", 3},
    {"menus", 4}, {"editor", 4}, {"debug", 4},
    {"game", 5},
};

// Layers whose folders call each other (the engine and its scenes; the level and its objects).
bool folderPeersTie(int layer) {
    return layer == 2 || layer == 3;
}

bool mayInclude(const std::string& from, const std::string& to) {
    const int fromLayer = kLayers.at(from);
    const int toLayer = kLayers.at(to);
    return from == to || toLayer < fromLayer || (toLayer == fromLayer && folderPeersTie(fromLayer));
}

// The folder a quoted include names ("folder/..."), or empty. Read by hand: std::regex draws a
// false uninitialised-use warning from the sanitizer build's compiler.
std::string includedFolder(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"')
        return {};
    const std::size_t begin = at + 1;
    std::size_t end = begin;
    while (end < line.size() && line[end] >= 'a' && line[end] <= 'z')
        ++end;
    return end > begin && end < line.size() && line[end] == '/' ? line.substr(begin, end - begin) : std::string();
}

TEST(Layers, EveryFolderIncludesOnlyItsOwnLayerAndTheLayersBelow) {
    const fs::path root = FERNWICK_SOURCE_DIR;
    std::vector<std::string> wrong;
    for (const auto& [folder, layer] : kLayers) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".c"))
                continue;
            std::ifstream file(entry.path());
            std::string line;
            for (int number = 1; std::getline(file, line); ++number) {
                const std::string target = includedFolder(line);
                if (!target.empty() && kLayers.count(target) && !mayInclude(folder, target))
                    wrong.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " +
                                    line);
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

} // namespace

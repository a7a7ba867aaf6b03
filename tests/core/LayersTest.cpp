// The source's layers as the README's map gives them: a folder includes from its own layer and
// the layers below, and the front-end, editor and debug folders not from each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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

TEST(Layers, EveryFolderIncludesOnlyItsOwnLayerAndTheLayersBelow) {
    const fs::path root = FERNWICK_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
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
                std::smatch match;
                if (!std::regex_search(line, match, include))
                    continue;
                const std::string target = match[1];
                if (kLayers.count(target) && !mayInclude(folder, target))
                    wrong.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " +
                                    line);
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

} // namespace

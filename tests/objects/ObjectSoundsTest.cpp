// The packed data the game ships (every level and GlobalData) names only files the build makes:
// a sound it names decodes from the built game assets, any other asset it names is there.
#include "data/DataElement.h"
#include "platform/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGameDir = FERNWICK_GAME_DIR;
const fs::path kLevelTexts = fs::path(FERNWICK_SOURCE_DIR) / "assets/data/levels";

// The packed files that the shipped texts become: GlobalData and one per level text.
std::vector<fs::path> shippedDataFiles() {
    std::vector<fs::path> files{kGameDir / "assets/data/GlobalData.arc"};
    for (const fs::directory_entry& entry : fs::directory_iterator(kLevelTexts)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".arc.txt";
        if (name.size() > suffix.size() && name.ends_with(suffix))
            files.push_back(kGameDir / "assets/data/levels" / name.substr(0, name.size() - 4));
    }
    return files;
}

// Every parameter value in the tree that names a file under "assets/".
void collectAssetPaths(const DataElement& element, std::set<std::string>& paths) {
    for (const auto& [key, value] : element.params)
        if (value.starts_with("assets/"))
            paths.insert(value);
    for (const DataElement* child : element.children)
        collectAssetPaths(*child, paths);
}

// The file the game opens for a named sound: a name ending in 'v' is read as the same name
// ending in "ogg", as the sound loader does.
std::string soundFileRead(std::string path) {
    if (path.ends_with('v'))
        path.replace(path.size() - 3, 3, "ogg");
    return path;
}

TEST(ObjectSounds, EveryFileTheShippedDataNamesIsBuilt) {
    const std::vector<fs::path> files = shippedDataFiles();
    ASSERT_GT(files.size(), 1u) << "no level texts under " << kLevelTexts;
    for (const fs::path& file : files) {
        DataElement root;
        ASSERT_TRUE(root.loadFile(file.string(), false)) << file << " was not packed or does not read";
        std::set<std::string> paths;
        collectAssetPaths(root, paths);
        std::size_t sounds = 0;
        for (const std::string& named : paths) {
            if (named.starts_with("assets/sound/")) {
                ++sounds;
                const std::string read = soundFileRead(named);
                platform::SoundData data;
                EXPECT_EQ(platform::readSoundFile((kGameDir / read).string(), data), platform::SoundFileStatus::Ok)
                    << file.filename() << " names " << named << ", but the build makes no sound " << read;
            } else {
                EXPECT_TRUE(fs::is_regular_file(kGameDir / named))
                    << file.filename() << " names " << named << ", which the build does not make";
            }
        }
        // Each shipped file has sounds: none found means the walk read nothing.
        EXPECT_GT(sounds, 0u) << file.filename() << " names no sound";
    }
}

} // namespace

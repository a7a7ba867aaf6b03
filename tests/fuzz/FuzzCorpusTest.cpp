// The fuzz targets' seeds and kept findings: every target has a seed corpus that is not empty
// (a renamed folder must not make a target fuzz nothing), and every input a fuzzer once broke
// on, kept in fuzz/regressions/TARGET/, now runs clean through the same harness.
#include "harness/FuzzKit.h"
#include "harness/LevelPlay.h"
#include "harness/Targets.h"

#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <glob.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSource = FERNWICK_SOURCE_DIR;

std::vector<std::string> expand(const std::string& pattern) {
    std::vector<std::string> files;
    glob_t found{};
    if (glob((kSource + "/" + pattern).c_str(), 0, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            if (fs::is_regular_file(found.gl_pathv[i]))
                files.emplace_back(found.gl_pathv[i]);
    globfree(&found);
    return files;
}

// Target name -> its seed entries, as fuzz/run.sh reads fuzz/targets.txt.
std::map<std::string, std::vector<std::string>> manifest() {
    std::map<std::string, std::vector<std::string>> entries;
    std::ifstream in(kSource + "/fuzz/targets.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name) || name[0] == '#')
            continue;
        for (std::string entry; words >> entry;)
            entries[name].push_back(entry);
    }
    return entries;
}

// The seed files one entry gives ("A+B" is one file packed from both, when both exist).
std::size_t seedCount(const std::string& entry) {
    if (entry.find('+') == std::string::npos)
        return expand(entry).size();
    std::stringstream parts(entry);
    for (std::string part; std::getline(parts, part, '+');)
        if (expand(part).empty())
            return 0;
    return 1;
}

std::vector<std::string> keptFindings(const std::string& target) {
    std::vector<std::string> files;
    const fs::path folder = fs::path(kSource) / "fuzz/regressions" / target;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const fuzz::Target& target : fuzz::targets())
        names.emplace_back(target.name);
    return names;
}

class FuzzTarget : public ::testing::TestWithParam<std::string> {
protected:
    fuzz::Harness harness() const {
        for (const fuzz::Target& target : fuzz::targets())
            if (GetParam() == target.name)
                return target.run;
        return nullptr;
    }
};

TEST(FuzzManifest, ListsEveryTargetAndNoOther) {
    std::vector<std::string> listed;
    for (const auto& [name, entries] : manifest())
        listed.push_back(name);
    std::vector<std::string> built = targetNames();
    std::sort(built.begin(), built.end());
    EXPECT_EQ(listed, built);
}

TEST_P(FuzzTarget, SeedCorpusIsNotEmpty) {
    const auto entries = manifest()[GetParam()];
    std::size_t seeds = keptFindings(GetParam()).size();
    for (const std::string& entry : entries)
        seeds += seedCount(entry);
    EXPECT_GT(seeds, 0u) << "fuzz/targets.txt gives " << GetParam() << " no seed file";
    // Each entry stands for files that exist: a moved folder shows here, not as a quiet corpus.
    for (const std::string& entry : entries)
        EXPECT_GT(seedCount(entry), 0u) << GetParam() << ": " << entry << " matches no file";
}

TEST_P(FuzzTarget, KeptFindingsRunClean) {
    const fuzz::Harness run = harness();
    ASSERT_NE(run, nullptr);
    for (const std::string& file : keptFindings(GetParam())) {
        SCOPED_TRACE(file);
        const std::string bytes = fuzzkit::readWholeFile(file);
        EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

// The level target fuzzes play, not only refusals: its seeds are entered and the shipped levels
// played to their end by their solutions, the way run.sh leads them with their keys.
TEST(LevelHarness, EntersTheSeedLevelsAndPlaysTheShippedOnesToTheirEnd) {
    for (const std::string& file : expand("assets/data/levels/*.arc.txt")) {
        SCOPED_TRACE(file);
        const std::string bytes = fuzzkit::packedFile(fuzzkit::readWholeFile(file));
        // Enter held first runs through a cutscene the level opens with. A level a designer put
        // beside the campaign's has no solution to play (the campaign's own must have one).
        const std::string solutionFile = file.substr(0, file.size() - 8) + ".solution";
        std::string solution = "E" + fuzzkit::readWholeFile(solutionFile);
        std::erase(solution, '\n');
        resetGlobalData();
        fuzzkit::loadShippedGlobals();
        const fuzzkit::LevelRun run = fuzzkit::playLevel(bytes, solution);
        EXPECT_TRUE(run.entered);
        if (fs::exists(solutionFile)) {
            EXPECT_TRUE(run.completed);
        }
    }
    // The hand-made seeds stand too.
    for (const std::string& file : expand("fuzz/seeds/level/*.arc.txt")) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fuzzkit::playLevel(fuzzkit::packedFile(fuzzkit::readWholeFile(file)), "RRUUZX").entered);
    }
}

// The cutscene target plays the script: the player stands on the trigger, so the shipped
// script starts at once and holds the HUD while its first text is read.
TEST(CutsceneHarness, TheScriptPlaysInTheLevelWithEveryObject) {
    resetGlobalData();
    fuzzkit::loadShippedGlobals();
    const fuzzkit::LevelRun run = fuzzkit::playLevel(fuzzkit::everyObjectLevel("assets/cutscenes/002_Boxes.txt"), " ");
    EXPECT_TRUE(run.entered);
    EXPECT_TRUE(run.cutscene);
}

// The sheets' limits must not refuse a shipped sheet: each metadata text reads whole.
TEST(SpriteSheetHarness, EveryShippedSheetReads) {
    std::vector<std::string> sheets;
    for (const char* pattern : {"assets/art/*.arc.txt", "assets/art/*/*.arc.txt", "assets/art/*/*/*.arc.txt"})
        for (const std::string& file : expand(pattern))
            sheets.push_back(file);
    ASSERT_FALSE(sheets.empty());
    fuzzkit::HeadlessEngine run;
    for (const std::string& file : sheets) {
        SCOPED_TRACE(file);
        fuzzkit::writeScratch("assets/sprites/Shipped.arc", fuzzkit::packedFile(fuzzkit::readWholeFile(file)));
        AnimatedSprite sprite(std::make_shared<Texture>("assets/sprites/Shipped.dds"), SquareMesh, basicShader, true);
        EXPECT_TRUE(sprite.readMetadata());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzTarget, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& target) { return target.param; });

} // namespace

// The sounds that fernwick-sfxgen makes: each decodes, is neither silent nor clipped, and the
// menu music loops without a seam and has no sudden onset or cut-off, so it also sounds right
// played backward.
#include "AudioTestSupport.h"

#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace audiotest {
namespace {

struct GeneratedCase {
    const char* file;
    double minSeconds, maxSeconds;
};

class GeneratedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new testkit::TempDir();
        const std::string tool = std::string(FERNWICK_BINARY_DIR) + "/tools/fernwick-sfxgen";
        if (std::filesystem::exists(tool))
            generated = std::system((tool + " " + folder->path() + "/sound").c_str()) == 0;
        toolFound = std::filesystem::exists(tool);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!toolFound)
            GTEST_SKIP() << "fernwick-sfxgen is not built";
        ASSERT_TRUE(generated);
    }
    static platform::SoundData decode(const std::string& file) {
        platform::SoundData data;
        EXPECT_EQ(platform::readSoundFile(folder->path() + "/sound/" + file, data), platform::SoundFileStatus::Ok)
            << file;
        return data;
    }

    static testkit::TempDir* folder;
    static bool toolFound;
    static bool generated;
};

testkit::TempDir* GeneratedSounds::folder = nullptr;
bool GeneratedSounds::toolFound = false;
bool GeneratedSounds::generated = false;

TEST_F(GeneratedSounds, EachDecodesAtAFairLevel) {
    const std::vector<GeneratedCase> cases{
        {"MenuSounds/Scroll_Close.ogg", 0.2, 1.0},    {"MenuSounds/Scroll_Open.ogg", 0.2, 1.0},
        {"MenuSounds/Button_Pressed.ogg", 0.03, 0.5}, {"MenuSounds/Fan_Open.ogg", 0.2, 1.0},
        {"MenuSounds/MainMenu_Select.ogg", 0.1, 1.0}, {"MenuSounds/PauseMenu_Select.ogg", 0.1, 1.0},
        {"Music/MenuMusic.ogg", 8.0, 40.0},
    };
    for (const GeneratedCase& c : cases) {
        const platform::SoundData data = decode(c.file);
        ASSERT_GT(data.frames, 0) << c.file;
        const double seconds = static_cast<double>(data.frames) / data.sampleRate;
        EXPECT_GE(seconds, c.minSeconds) << c.file;
        EXPECT_LE(seconds, c.maxSeconds) << c.file;
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : data.samples) {
            peak = std::max(peak, std::fabs(s));
            sum += s;
        }
        EXPECT_GT(peak, 0.2f) << c.file;
        EXPECT_LT(peak, 0.9f) << c.file;
        EXPECT_LT(std::fabs(sum / static_cast<double>(data.samples.size())), 0.01) << c.file << ": no offset";
    }
}

TEST_F(GeneratedSounds, MenuMusicLoopsWithoutASeamAndSwellsBothWays) {
    const platform::SoundData music = decode("Music/MenuMusic.ogg");
    ASSERT_EQ(music.channels, 2);
    const auto frames = static_cast<std::size_t>(music.frames);
    auto at = [&](std::size_t frame, std::size_t side) { return music.samples[(frame % frames) * 2 + side]; };

    // The step from the last frame to the first is no bigger than steps inside the loop.
    float largestStep = 0.0f;
    for (std::size_t i = 0; i + 1 < frames; ++i)
        largestStep = std::max(largestStep, std::fabs(at(i + 1, 0) - at(i, 0)));
    for (std::size_t side = 0; side < 2; ++side)
        EXPECT_LE(std::fabs(at(0, side) - at(frames - 1, side)), largestStep);

    // Loudness over 50 ms windows, around the loop: no window is more than twice as loud as the
    // one before it, nor less than half, so nothing strikes or stops short in either direction.
    const std::size_t window = static_cast<std::size_t>(music.sampleRate) / 20;
    std::vector<double> loudness;
    for (std::size_t start = 0; start + window <= frames; start += window) {
        double energy = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            energy += at(i, 0) * at(i, 0) + at(i, 1) * at(i, 1);
        loudness.push_back(std::sqrt(energy / static_cast<double>(window)));
    }
    for (std::size_t i = 0; i < loudness.size(); ++i) {
        const double before = loudness[(i + loudness.size() - 1) % loudness.size()];
        EXPECT_LT(loudness[i], 2.0 * before) << "window " << i;
        EXPECT_GT(loudness[i], 0.5 * before) << "window " << i;
    }
}

} // namespace
} // namespace audiotest

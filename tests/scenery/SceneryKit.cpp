/*
 * Gives tests a level with the scenery tunables loaded and a sound system whose output they pull
 * by hand. A test that plays sounds calls startAudio first, because mix uses the system made
 * there. Tear-down ends the level first, then drops the engine's tracks and closes the sound
 * system last.
 */
#include "SceneryKit.h"

#include "audio/AudioSystem.h"
#include "audio/AudioSettings.h"
#include "audio/Sound.h"
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "platform/audio/SoundFile.h"

#include <cmath>
#include <vector>

namespace scenerytest {

void loadSceneryGlobals(const std::map<std::string, std::string>& overrides) {
    testkit::loadShippedGlobals("scenery.txt", overrides);
}

void SceneryLevel::SetUp() {
    LevelFixture::SetUp();
    loadSceneryGlobals();
}

void SceneryLevel::TearDown() {
    LevelFixture::TearDown();
    // The engine outlives the level's emitters and shares their tracks, so its references have to
    // go before the sound system does.
    for (auto& held : engine.mLevelMusic)
        held.reset();
    closeAudioSystem();
}

void SceneryLevel::startAudio() {
    ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
}

std::shared_ptr<Sound> SceneryLevel::tone(const std::string& name, double seconds, bool loop) {
    const int frames = static_cast<int>(seconds * 44100.0);
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(0.25f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05)));
    const std::string path = folder.file(name + ".tone");
    platform::writeSoundFile(path, samples.data(), frames, 1, 44100, platform::SoundFileFormat::WavFloat);
    auto sound = std::make_shared<Sound>(path, 0, false);
    sound->mSoundLoop = loop;
    sound->load();
    return sound;
}

void SceneryLevel::mix(double seconds) {
    // Two floats per frame for stereo: 0.5 s gives 22050 frames and 44100 floats.
    std::vector<float> out(static_cast<std::size_t>(seconds * 44100.0) * 2);
    gAudioSettings.mFmodSystem->update();
    gAudioSettings.mFmodSystem->mix(out.data(), static_cast<int>(out.size() / 2));
}

} // namespace scenerytest

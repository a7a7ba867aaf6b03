// Shared by the scenery tests: the shipped scenery tunables (with overrides) loaded into
// GlobalData, and a sound system without a device whose mix the test runs by hand.
#pragma once
#include "kit/LevelKit.h"

#include <map>
#include <memory>
#include <string>

class Sound;

namespace scenerytest {

// Loads assets/data/globals/scenery.txt into GlobalData, then the overrides.
void loadSceneryGlobals(const std::map<std::string, std::string>& overrides = {});

// A level with the shipped scenery tunables and, for the sound tests, a sound system of its own.
class SceneryLevel : public testkit::LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the sound system (no device) for the tests that play sounds.
    void startAudio();
    // A looping or one-shot tone of `seconds`, loaded.
    std::shared_ptr<Sound> tone(const std::string& name, double seconds, bool loop);
    // Mixes `seconds` of output, as the device would ask for it.
    void mix(double seconds);

    testkit::TempDir folder;
};

} // namespace scenerytest

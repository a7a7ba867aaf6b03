// fernwick-sfxgen OUTPUT_DIR: synthesizes the game's first sounds into OGG Vorbis files under
// OUTPUT_DIR (the game's "assets/sound/"). Nothing is sampled: every sound is computed here.
#include "LevelSounds.h"
#include "Sounds.h"

#include "platform/FileSystem.h"
#include "platform/audio/SoundFile.h"

#include <cstdio>
#include <string>

namespace {

struct Recipe {
    const char* file;
    sfxgen::Stereo (*make)();
};

const Recipe kRecipes[] = {
    {"MenuSounds/Scroll_Close.ogg", sfxgen::scrollClose},
    {"MenuSounds/Scroll_Open.ogg", sfxgen::scrollOpen},
    {"MenuSounds/Button_Pressed.ogg", sfxgen::buttonPressed},
    {"MenuSounds/Fan_Open.ogg", sfxgen::fanOpen},
    {"MenuSounds/MainMenu_Select.ogg", sfxgen::mainMenuSelect},
    {"MenuSounds/PauseMenu_Select.ogg", sfxgen::pauseMenuSelect},
    {"Music/MenuMusic.ogg", sfxgen::menuMusic},
    {"Level/Player_Step.ogg", sfxgen::playerStep},
    {"Level/Box_Push.ogg", sfxgen::boxPush},
    {"Level/Box_Drop.ogg", sfxgen::boxDrop},
    {"Level/Portal.ogg", sfxgen::portalPass},
    {"Level/Door_Open.ogg", sfxgen::doorOpen},
    {"Level/Door_Close.ogg", sfxgen::doorClose},
    {"Level/Goal.ogg", sfxgen::goalReached},
    {"Level/End_Point.ogg", sfxgen::endPoint},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-sfxgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    for (const Recipe& recipe : kRecipes) {
        const std::string path = root + "/" + recipe.file;
        const std::string folder = path.substr(0, path.rfind('/'));
        if (!platform::createDirectories(folder)) {
            std::fprintf(stderr, "Cannot make folder %s\n", folder.c_str());
            return 1;
        }
        const sfxgen::Stereo sound = recipe.make();
        if (!platform::writeSoundFile(path, sound.samples.data(), sound.frames(), 2, sfxgen::kRate,
                                      platform::SoundFileFormat::OggVorbis))
            return 1;
    }
    return 0;
}

// fernwick-objectsfx OUTPUT_DIR: synthesizes the sounds the level objects name and the build
// made nowhere else (the pressure plate's, the HUD icons' click) into OGG Vorbis files
// under OUTPUT_DIR (the game's "assets/sound/").
#include "PlateSounds.h"
#include "Sounds.h"

#include "platform/FileSystem.h"
#include "platform/audio/SoundFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ObjectSound {
    const char* file;
    sfxgen::Stereo (*make)();
};

const ObjectSound kObjectSounds[] = {
    {"Level/Plate_Down.ogg", objectsfx::plateDown},
    {"Level/Plate_Up.ogg", objectsfx::plateUp},
    {"Level/Plate_Ring.ogg", objectsfx::plateRing},
    // The level HUD's icons name their click by this path, not by a GlobalData key; it is the
    // interface's button sound, as the widgets' press keys in GlobalData are.
    {"MenuSounds/PauseMenu_Press.ogg", sfxgen::buttonPressed},
};

bool writeObjectSound(const std::filesystem::path& root, const ObjectSound& sound) {
    const std::filesystem::path target = root / sound.file;
    if (!platform::createDirectories(target.parent_path().string())) {
        std::fprintf(stderr, "Cannot make folder %s\n", target.parent_path().c_str());
        return false;
    }
    const sfxgen::Stereo frames = sound.make();
    return platform::writeSoundFile(target.string(), frames.samples.data(), frames.frames(), 2, sfxgen::kRate,
                                    platform::SoundFileFormat::OggVorbis);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-objectsfx OUTPUT_DIR\n");
        return 2;
    }
    for (const ObjectSound& sound : kObjectSounds)
        if (!writeObjectSound(argv[1], sound))
            return 1;
    return 0;
}

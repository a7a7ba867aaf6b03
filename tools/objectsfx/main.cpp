// fernwick-objectsfx OUTPUT_DIR: synthesizes the sounds the level objects name and the build
// made nowhere else (the pressure plate's, the HUD icons' click) into OGG Vorbis files
// under OUTPUT_DIR (the game's "assets/sound/").
#include "PlateSounds.h"
#include "Sounds.h"

#include <string>

namespace {

const sfxgen::Recipe kObjectSounds[] = {
    {"Level/Plate_Down.ogg", objectsfx::plateDown},
    {"Level/Plate_Up.ogg", objectsfx::plateUp},
    {"Level/Plate_Ring.ogg", objectsfx::plateRing},
    // The level HUD's icons name their click by this path, not by a GlobalData key; it is the
    // interface's button sound, as the widgets' press keys in GlobalData are.
    {"MenuSounds/PauseMenu_Press.ogg", sfxgen::buttonPressed},
};

} // namespace

int main(int argc, char** argv) {
    return sfxgen::writeRecipes(argc, argv, "fernwick-objectsfx", kObjectSounds);
}

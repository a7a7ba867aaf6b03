// fernwick-sfxgen OUTPUT_DIR: synthesizes the game's first sounds into OGG Vorbis files under
// OUTPUT_DIR (the game's "assets/sound/"). Nothing is sampled: every sound is computed here.
#include "LevelSounds.h"
#include "Sounds.h"

#include <string>

namespace {

const sfxgen::Recipe kRecipes[] = {
    {"MenuSounds/Scroll_Close.ogg", sfxgen::scrollClose},
    {"MenuSounds/Scroll_Open.ogg", sfxgen::scrollOpen},
    {"MenuSounds/Button_Pressed.ogg", sfxgen::buttonPressed},
    {"MenuSounds/Fan_Open.ogg", sfxgen::fanOpen},
    {"MenuSounds/MainMenu_Select.ogg", sfxgen::mainMenuSelect},
    {"MenuSounds/PauseMenu_Select.ogg", sfxgen::pauseMenuSelect},
    {"MenuSounds/Splash_Logo.ogg", sfxgen::splashLogo},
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
    return sfxgen::writeRecipes(argc, argv, "fernwick-sfxgen", kRecipes);
}

// fernwick-menuart OUTPUT_DIR [FONT_DIR]: draws the front end's pictures into the game's
// "assets/" folder (sheet layouts match the metadata texts in assets/art/menus/). The text is
// set in DejaVu Sans from FONT_DIR (Debian's fonts-dejavu-core by default).
#include "MenuArt.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace menuart;

// Renders the pictures in a fixed sequence, handing each drawing function to savePicture or
// saveSheet with its file name and size. The sizes belong to the layouts, since many functions use
// fixed pixel positions. Returns 0 when all are saved, 1 when a save fails and 2 for a wrong
// argument count.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fernwick-menuart OUTPUT_DIR [FONT_DIR]\n");
        return 2;
    }
    // Has to come before the first picture, as the drawing functions set text.
    if (argc == 3)
        setFontFolder(argv[2]);
    const std::string out = argv[1];
    const std::string sprites = out + "/sprites/", ui = out + "/sprites/ui/", textures = out + "/textures/";
    // Missing parents are created too and existing folders are accepted, so the tool can run again
    // over its earlier output.
    for (const std::string& dir : {sprites, ui, textures})
        std::filesystem::create_directories(dir);

    // After the first failure the && skips all later saves; pictures already written stay.
    bool ok = savePicture(ui + "Splash_Fernwick.png", 1280, 720, splashFernwick);
    ok = ok && savePicture(ui + "Splash_Makers.png", 1280, 720, splashMakers);
    ok = ok && savePicture(sprites + "ui_inputsplash.png", 1280, 720, inputHint);
    ok = ok && savePicture(textures + "MainMenu_Base.png", 1280, 720, menuBase);
    ok = ok && savePicture(textures + "MainMenu_Cloud.png", 1280, 720, menuClouds);
    ok = ok && savePicture(textures + "MainMenu_Mountains.png", 1280, 720, menuMountains);
    ok = ok && savePicture(textures + "MainMenu_Logo.png", 2100, 720, menuLogo);
    ok = ok && savePicture(textures + "MainMenu_Plate.png", 480, 560, menuButtonPlate);
    // Eight cells match the period of menuCharacter's sine.
    ok = ok && saveSheet(sprites + "MainMenu_Tavrin.png", 8, 400, 400, menuCharacter);
    ok = ok && savePicture(ui + "HowToPlay_Keys.png", 920, 700, howToPlayKeys);
    ok = ok && savePicture(ui + "HowToPlay_Pad.png", 920, 700, howToPlayPad);
    ok = ok && savePicture(ui + "Credits.png", 920, 700, credits);
    ok = ok && savePicture(ui + "Settings_Background.png", 920, 700, settingsBackground);
    ok = ok && savePicture(sprites + "ui_slider_base.png", 256, 64, sliderBase);
    ok = ok && savePicture(sprites + "ui_slider_knob.png", 64, 64, sliderKnob);
    ok = ok && savePicture(sprites + "ui_touchCalibration.png", 128, 128, calibrationTarget);
    ok = ok && savePicture(ui + "Pause_Title.png", 400, 120, pauseTitle);
    // Six cells, 0 to 5, because howToPlayScroll divides by 5 and shows its text in cell 5.
    ok = ok && saveSheet(ui + "HowToPlayScroll.png", 6, 1080, 640, howToPlayScroll);
    ok = ok && savePicture(ui + "Icon_Play.png", kCell, kCell, playIcon);
    ok = ok && savePicture(ui + "Icon_Help.png", kCell, kCell, helpIcon);
    ok = ok && savePicture(ui + "Icon_Frame.png", kCell, kCell, frameIcon);
    if (!ok) {
        std::fprintf(stderr, "fernwick-menuart: could not write the pictures into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

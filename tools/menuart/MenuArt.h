// The pictures of the front end, drawn with the shared kit: splash logos, the input hint, the
// main menu's backdrop, logo and character, its pages, the pause menu's title and scroll, the
// slider, the calibration target and the icons.
#pragma once
#include "Palette.h"

namespace menuart {

void splashFernwick(Frame& f);
void splashMakers(Frame& f);
void inputHint(Frame& f);
void menuBase(Frame& f);
void menuClouds(Frame& f);
void menuMountains(Frame& f);
void menuLogo(Frame& f);
void menuButtonPlate(Frame& f);
void menuCharacter(Frame& f, int i);

void keyboardKeys(Frame& f, float cx, float cy, float scale);
void gamepad(Frame& f, float cx, float cy, float scale);
void howToPlayKeys(Frame& f);
void howToPlayPad(Frame& f);
void credits(Frame& f);
void settingsBackground(Frame& f);
void sliderBase(Frame& f);
void sliderKnob(Frame& f);
void calibrationTarget(Frame& f);
void pauseTitle(Frame& f);
void howToPlayScroll(Frame& f, int i);
void playIcon(Frame& f);
void helpIcon(Frame& f);
void frameIcon(Frame& f);

} // namespace menuart

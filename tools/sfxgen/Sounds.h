// The recipes of the game's first sounds. Each returns finished stereo at kRate.
#pragma once
#include "Synth.h"

namespace sfxgen {

Stereo scrollOpen();
Stereo scrollClose();
Stereo buttonPressed();
Stereo fanOpen();
Stereo mainMenuSelect();
Stereo pauseMenuSelect();
// The splash screen's logo: three rising bell notes over a soft shimmer.
Stereo splashLogo();
// A seamless loop made only of symmetric swells, so it sounds as right backward as forward.
Stereo menuMusic();

} // namespace sfxgen

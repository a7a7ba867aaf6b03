// The recipes of the level's sounds: the walker's step, the box's push and drop, the portal,
// the door and the goal. Each returns finished stereo at kRate.
#pragma once
#include "Synth.h"

namespace sfxgen {

Stereo playerStep();
Stereo boxPush();
Stereo boxDrop();
Stereo portalPass();
Stereo doorOpen();
Stereo doorClose();
Stereo goalReached();
// Played a little after the goal sound: the level's closing chord.
Stereo endPoint();

} // namespace sfxgen

// The pressure plate's sounds: pressed, released, and the ring its trail starts. Each returns
// finished stereo at sfxgen::kRate; nothing is sampled.
#pragma once
#include "Synth.h"

namespace objectsfx {

// A soft, low click-thunk: a stone slab sinking into its frame.
sfxgen::Stereo plateDown();
// The lighter lift as the slab springs back up.
sfxgen::Stereo plateUp();
// A bell-like chime that is the same played backward (the trail may ring while time runs back).
sfxgen::Stereo plateRing();

} // namespace objectsfx

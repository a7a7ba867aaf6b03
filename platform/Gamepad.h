// The first gamepad, read once per frame as a button mask, two triggers and two sticks.
#pragma once
#include <cstdint>

namespace platform {

// Button bits of GamepadState::buttons.
enum GamepadButton : std::uint16_t {
    GamepadDpadUp = 0x0001,
    GamepadDpadDown = 0x0002,
    GamepadDpadLeft = 0x0004,
    GamepadDpadRight = 0x0008,
    GamepadStart = 0x0010,
    GamepadBack = 0x0020,
    GamepadLeftThumb = 0x0040,
    GamepadRightThumb = 0x0080,
    GamepadLeftShoulder = 0x0100,
    GamepadRightShoulder = 0x0200,
    GamepadA = 0x1000,
    GamepadB = 0x2000,
    GamepadX = 0x4000,
    GamepadY = 0x8000,
};

struct GamepadState {
    std::uint32_t packetNumber = 0;  // changes whenever the state changes
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t thumbLX = 0;  // sticks: -32768..32767, y positive up
    std::int16_t thumbLY = 0;
    std::int16_t thumbRX = 0;
    std::int16_t thumbRY = 0;
};

// Reads pad `index` (only 0 is used); false when no such pad is connected.
bool readGamepad(int index, GamepadState& state);

} // namespace platform

// Virtual-key codes: the key numbers the game's input uses (letters and digits are their
// upper-case ASCII codes).
#pragma once

namespace vk {
enum : int {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Delete = 46,
    F1 = 112,
    F10 = 121,
    F12 = 123,
};
}

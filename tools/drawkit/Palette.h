// The game's flat palette, shared by every art generator.
#pragma once
#include "Raster.h"

// These are set at start-up by calls to rgb, so the initialiser of a global in another source
// cannot count on them yet.
inline const Colour kInk = rgb(0x2B2D42);
inline const Colour kCream = rgb(0xEDF2F4);
inline const Colour kWhite = rgb(0xFFFFFF);
inline const Colour kOrange = rgb(0xF4A259);
inline const Colour kDeepOrange = rgb(0xD9843F);
inline const Colour kTeal = rgb(0x5B8E7D);
inline const Colour kDarkTeal = rgb(0x3F6B5C);
inline const Colour kRed = rgb(0xBC4B51);
inline const Colour kYellow = rgb(0xF4E285);
inline const Colour kBlue = rgb(0x4D7EA8);
inline const Colour kDarkBlue = rgb(0x33587A);
inline const Colour kSlate = rgb(0x8D99AE);
inline const Colour kDarkSlate = rgb(0x5F6B80);
inline const Colour kSand = rgb(0xE9E1CF);
inline const Colour kSandLine = rgb(0xD8CDB5);

inline constexpr float kPi = 3.14159265f;
inline constexpr int kCell = 128;  // one sheet cell, in pixels

// Works on a copy, so the palette entry keeps its own alpha. The value replaces the old alpha and
// is not multiplied with it.
inline Colour alpha(Colour colour, float a) {
    colour.a = a;
    return colour;
}

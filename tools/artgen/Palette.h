// The game's flat palette for the pictures drawn with Canvas (interface and scenery art).
#pragma once
#include "Canvas.h"

inline const Rgba kInk = hex("#2B2D42");
inline const Rgba kCream = hex("#EDF2F4");
inline const Rgba kOrange = hex("#F4A259");
inline const Rgba kYellow = hex("#F4E285");
inline const Rgba kWhite = hex("#FFFFFF");
inline const Rgba kTeal = hex("#5B8E7D");
inline const Rgba kRed = hex("#BC4B51");
inline const Rgba kBlue = hex("#4D7EA8");
inline const Rgba kSlate = hex("#8D99AE");

inline constexpr float kPi = 3.14159265f;

inline Rgba withAlpha(Rgba colour, float alpha) {
    colour.a = alpha;
    return colour;
}

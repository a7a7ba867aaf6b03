// What the debug console, its panels and the frame-time overlay draw with: a screen-space
// background over "DebugConsole_BG" and Text objects at a font size of their own. Drawing is
// skipped without a GL context, so the tools also run in tests without a window.
#pragma once
#include "core/MathTypes.h"

#include <string>

class Sprite;
class Text;

namespace debugdraw {

// A screen-space sprite over getTexture(getGlobalFile("DebugConsole_BG"), load now) with the
// given half extents; the caller owns it.
Sprite* makeBackground(Vector2 halfExtents);
// An initialised Text whose font is opened again at `fontSize`; the caller owns it.
Text* makeText(int fontSize);
bool canDraw();
// Draws the background when its texture loaded (a missing picture leaves it undrawn).
void drawBackground(Sprite* background);
// Renders the text's texture when its text changed and draws it with its top-left corner on
// `topLeft`.
void drawTextFrom(Text& text, Vector2 topLeft);
// Fixed notation with two decimals.
std::string fixed2(double value);

} // namespace debugdraw

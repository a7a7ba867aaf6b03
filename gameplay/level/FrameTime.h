// Frame times as the scenery, trails, cutscenes and sound objects read them from the engine:
// 0 without an engine (tests of pure logic), so nothing moves.
#pragma once

// The engine's frame time times its time scale.
float scaledFrameTime();
// The engine's frame time as it is, whatever the time scale.
float rawFrameTime();
// The step menus and scenery clocks advance by: time scale x (frame time x time scale), in
// single precision.
float frameStep();

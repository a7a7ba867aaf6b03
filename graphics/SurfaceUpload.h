// The one way an SDL surface becomes a GL texture: converted to RGBA bytes first, so palette,
// grey, 24-bit and BGRA surfaces all upload as what they show.
#pragma once
#include <SDL_surface.h>

#include <cstdint>

// Uploads level 0 of a new texture (left bound on the active unit) with linear filters and
// the wrap mode; 0 when the surface cannot be converted.
std::uint32_t uploadSurfaceAsTexture(SDL_Surface* surface, std::int32_t wrapMode);

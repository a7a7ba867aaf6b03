// SDL key codes to the game's virtual-key codes.
#pragma once
#include <SDL.h>

namespace platform {
// 0 for keys the game has no code for.
int virtualKeyFromSdl(SDL_Keycode key);
}

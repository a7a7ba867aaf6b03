/*
 * Wraps SDL_ttf's counted initialisation, so that shutdown calls TTF_Quit only while an init is
 * still outstanding.
 */
#include "graphics/FontLibrary.h"

#include <SDL_ttf.h>

bool initFontLibrary() {
    return TTF_Init() == 0;
}

bool fontLibraryInitialised() {
    return TTF_WasInit() > 0;
}

std::string fontLibraryError() {
    const char* error = TTF_GetError();
    return error ? error : "";
}

void shutdownFontLibrary() {
    if (TTF_WasInit() > 0)
        TTF_Quit();
}

// Start and end of the font library that FontTexture renders with.
#pragma once
#include <string>

// False with the library's reason in fontLibraryError().
bool initFontLibrary();
bool fontLibraryInitialised();
std::string fontLibraryError();
void shutdownFontLibrary();

// The hint pages after the first two, one idea of the puzzle each.
#pragma once
#include "Palette.h"

void hintHole(Frame& f);
void hintPortal(Frame& f);
void hintPlate(Frame& f);
void hintMemory(Frame& f);
void hintMissile(Frame& f);
void hintRewind(Frame& f);

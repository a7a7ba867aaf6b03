// Every sound the resource caches hold (effects and streams, of both cache sets), for the menus
// that stop or re-level sounds by kind.
#pragma once
#include "audio/SoundBase.h"

#include <functional>

void forEachCachedSound(const std::function<void(SoundBase&)>& visit);

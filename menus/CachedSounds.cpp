/*
 * Walks both cache sets, effects before streams, and skips empty entries; the visitor runs inside
 * these loops, so it must not add or remove sounds.
 */
#include "menus/CachedSounds.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "graphics/ResourceCache.h"

void forEachCachedSound(const std::function<void(SoundBase&)>& visit) {
    for (ResourceCacheSet* set : {&resourceCache(), &dataResourceCache()}) {
        for (auto& [name, sound] : set->sounds)
            if (sound)
                visit(*sound);
        for (auto& [name, sound] : set->streamingSounds)
            if (sound)
                visit(*sound);
    }
}

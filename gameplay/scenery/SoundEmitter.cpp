/*
 * Schedules a level's music and the player's reaction sounds through cues that are armed first and
 * started by update once their delay is over. start compares the level's tracks with those the
 * engine holds from before: a track already sounding is left alone, and the others are armed.
 * Player events arm the reaction cues. mMusicDirection decides which way a track that follows time
 * runs, both when its delay ends and when replayMusic is called.
 */
#include "gameplay/scenery/SoundEmitter.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/objects/Player.h"
#include "platform/audio/Fmod.h"

#include <initializer_list>

namespace {

const TypeRegistration<SoundEmitter> gSoundEmitterType(TypeFamily::Entity);

// These two tables let loops reach the named fields by slot number. Entry n of both must belong to
// the same track, and n is also the index into mMusic and the engine's mLevelMusic.
constexpr std::shared_ptr<SoundBase> SoundEmitter::*kMusicSounds[SoundEmitter::kSlots] = {
    &SoundEmitter::BGM_00, &SoundEmitter::BGM_01, &SoundEmitter::BGM_02, &SoundEmitter::BGM_03, &SoundEmitter::BGM_04};
constexpr float SoundEmitter::*kMusicDelays[SoundEmitter::kSlots] = {
    &SoundEmitter::BGM_00_delay, &SoundEmitter::BGM_01_delay, &SoundEmitter::BGM_02_delay,
    &SoundEmitter::BGM_03_delay, &SoundEmitter::BGM_04_delay};

// The numbers are compared with the cue in the player's event, so they must match what the player
// sends. 1 has no name here and falls to the default branch, which ignores it.
enum PlayerCue : std::int32_t {
    CueWalk = 0,
    CueFan = 2,
    CueScratch = 3,
    CueAttention = 4,
    CueBlocked = 5,
};

// Sets the level's emitter; with onlyReplacing, only while that one is still named.
void setLevelEmitter(GridScene& level, SoundEmitter* emitter, SoundEmitter* onlyReplacing) {
    if (!onlyReplacing || level.mSoundEmitter == onlyReplacing)
        level.mSoundEmitter = emitter;
}

// Every entry is the same row bound to mSeparator; the copies only fill positions in the table.
std::vector<PropertyEntry> separators(int count) {
    return std::vector<PropertyEntry>(static_cast<std::size_t>(count),
                                      propertyRow<&SoundEmitter::mSeparator>("_SEPARATOR_"));
}

} // namespace

SoundEmitter::SoundEmitter() {
    mMusic[0].followsTimeDirection = true;
}

// Its sounds are shared through the cache with the next emitter naming the same files (a
// restart's among them), and the music may play on in the engine's slots: unloading them here
// left the new emitter mute. The cache keeps them; the engine's slots stop a track they replace.
SoundEmitter::~SoundEmitter() = default;

const PropertyTable& SoundEmitter::properties() {
    // Built on the first call and kept. Each append adds two rows and its separators: six groups
    // of 2 + 19 and three of 2 + 1 make 135 rows after the Entity ones.
    static const PropertyTable table = [] {
        PropertyTable rows = Entity::properties();
        const auto append = [&rows](std::initializer_list<PropertyEntry> own, int separatorCount) {
            rows.insert(rows.end(), own.begin(), own.end());
            const std::vector<PropertyEntry> gaps = separators(separatorCount);
            rows.insert(rows.end(), gaps.begin(), gaps.end());
        };
        append({resourceRow<&SoundEmitter::BGM_00>("BGM_00", PropertyKindSound),
                propertyRow<&SoundEmitter::BGM_00_delay>("BGM_00_delay")}, 19);
        append({resourceRow<&SoundEmitter::BGM_01>("BGM_01", PropertyKindSound),
                propertyRow<&SoundEmitter::BGM_01_delay>("BGM_01_delay")}, 19);
        append({resourceRow<&SoundEmitter::BGM_02>("BGM_02", PropertyKindSound),
                propertyRow<&SoundEmitter::BGM_02_delay>("BGM_02_delay")}, 19);
        append({resourceRow<&SoundEmitter::BGM_03>("BGM_03", PropertyKindSound),
                propertyRow<&SoundEmitter::BGM_03_delay>("BGM_03_delay")}, 19);
        append({resourceRow<&SoundEmitter::BGM_04>("BGM_04", PropertyKindSound),
                propertyRow<&SoundEmitter::BGM_04_delay>("BGM_04_delay")}, 19);
        append({resourceRow<&SoundEmitter::invalid_sound>("invalid_sound", PropertyKindSound),
                propertyRow<&SoundEmitter::invalid_delay>("invalid_delay")}, 19);
        append({resourceRow<&SoundEmitter::playerAnimationFan_sound>("playerAnimationFan_sound", PropertyKindSound),
                propertyRow<&SoundEmitter::playerAnimationFan_delay>("playerAnimationFan_delay")}, 1);
        append({resourceRow<&SoundEmitter::playerAnimationScratch_sound>("playerAnimationScratch_sound",
                                                                          PropertyKindSound),
                propertyRow<&SoundEmitter::playerAnimationScratch_delay>("playerAnimationScratch_delay")}, 1);
        append({resourceRow<&SoundEmitter::playerAnimationAttention_sound>("playerAnimationAttention_sound",
                                                                            PropertyKindSound),
                propertyRow<&SoundEmitter::playerAnimationAttention_delay>("playerAnimationAttention_delay")}, 1);
        return rows;
    }();
    return table;
}

const PropertyTable& SoundEmitter::getProperties() const {
    return properties();
}

SoundEmitter* SoundEmitter::clone() const {
    return new SoundEmitter();
}

const char* SoundEmitter::className() const {
    return kClassName;
}

// The slot is not range-checked and must be 0 to 4; the result is null when the level names no
// track there. The emitter keeps ownership.
SoundBase* SoundEmitter::musicSound(int slot) const {
    return (this->*kMusicSounds[slot]).get();
}

float SoundEmitter::musicDelay(int slot) const {
    return this->*kMusicDelays[slot];
}

// Loading comes before start, which sets the volume of a held track that is not loaded to 0.
void SoundEmitter::postLoad() {
    Entity::postLoad();
    for (const std::shared_ptr<SoundBase>* sound :
         {&BGM_00, &BGM_01, &BGM_02, &BGM_03, &BGM_04, &invalid_sound, &playerAnimationFan_sound,
          &playerAnimationScratch_sound, &playerAnimationAttention_sound})
        loadIfSet(sound->get());
}

void SoundEmitter::start() {
    if (auto* level = dynamic_cast<GridScene*>(scene)) {
        setLevelEmitter(*level, this, nullptr);
        // The check on mSubscribedPlayer keeps a repeated start from subscribing twice, which
        // would handle each cue twice.
        if (level->mPlayer && !mSubscribedPlayer) {
            level->mPlayer->subscribe(EventPlayerCue, this, &SoundEmitter::onPlayerCue);
            mSubscribedPlayer = level->mPlayer;
        }
    }
    if (!gEngine)
        return;
    // The flag is used up by the first emitter to start after it was set. The playing marks are
    // cleared before the loop below, which sets them again for tracks that really are sounding.
    if (gEngine->mNewLevel) {
        gEngine->mNewLevel = false;
        for (MusicSlot& slot : mMusic)
            slot.cue.playing = false;
    }
    for (int i = 0; i < kSlots; ++i) {
        const std::shared_ptr<SoundBase>& own = this->*kMusicSounds[i];
        // A slot this level leaves empty is not touched, so a track the engine holds there from
        // before goes on.
        if (!own)
            continue;
        MusicSlot& slot = mMusic[static_cast<std::size_t>(i)];
        std::shared_ptr<Sound>& held = gEngine->mLevelMusic[static_cast<std::size_t>(i)];
        // The track came over from the previous level or an earlier start. Marking it as playing
        // without arming it keeps playMusic from starting it again.
        if (own->isPlaying()) {
            slot.cue.playing = true;
            continue;
        }
        slot.cue.pending = true;
        // The engine already holds this very sound, only silent; it stays in the slot and starts
        // after its delay.
        if (held && held == own)
            continue;
        // The old track is stopped while the slot still refers to it; after the assignment it
        // could no longer be reached from here.
        if (held && held->mChannel)
            held->mChannel->stop();
        // The slot becomes null if the sound is not a Sound, and the loop below then passes over
        // it.
        held = std::dynamic_pointer_cast<Sound>(own);
    }
    // Goes over all held tracks, including those kept from before, so that they too are marked as
    // music and get their stored volume.
    for (const std::shared_ptr<Sound>& held : gEngine->mLevelMusic) {
        if (!held)
            continue;
        held->mIsMusic = true;
        held->setVolume(held->mLoaded ? held->mVolume : 0.0f);
    }
}

// The music is not stopped here: the tracks stay in the engine's slots, where the next emitter's
// start finds them.
void SoundEmitter::stop() {
    if (auto* level = dynamic_cast<GridScene*>(scene))
        setLevelEmitter(*level, nullptr, this);
    if (mSubscribedPlayer)
        mSubscribedPlayer->unsubscribe(EventPlayerCue, this);
    mSubscribedPlayer = nullptr;
    GridEntity::stop();
}

void SoundEmitter::update() {
    GridEntity::update();
    const float seconds = rawFrameTime();
    for (int i = 0; i < kSlots; ++i) {
        MusicSlot& slot = mMusic[static_cast<std::size_t>(i)];
        // Backward needs both a slot that follows time and direction 1. With direction 1, slot 0
        // starts backward while slots 1 to 4 start forward.
        if (slot.cue.due(musicDelay(i), seconds))
            playMusic(i, !(slot.followsTimeDirection && mMusicDirection == 1));
    }
    if (mFanCue.due(playerAnimationFan_delay, seconds))
        playFanSound();
    if (mScratchCue.due(playerAnimationScratch_delay, seconds))
        playScratchSound();
    if (mAttentionCue.due(playerAnimationAttention_delay, seconds))
        playAttentionSound();
    // While the cool-down runs, due is not called, so an armed cue waits and its delay begins only
    // afterwards. With invalid_delay 0.2 and a cool-down of 1, a player who keeps pushing hears
    // the sound about every 1.2 seconds.
    if (mInvalidReady) {
        if (mInvalidCue.due(invalid_delay, seconds)) {
            playInvalidSound();
            mInvalidReady = false;
        }
    } else {
        mInvalidCooldownTimer += seconds;
        if (mInvalidCooldown <= mInvalidCooldownTimer) {
            mInvalidCooldownTimer = 0.0f;
            mInvalidReady = true;
        }
    }
}

// Skips the delay: a track still waiting starts at once. Its cue stays armed, but when the delay
// ends playMusic finds it playing and only sets the direction again.
void SoundEmitter::replayMusic() {
    for (int i = 0; i < kSlots; ++i)
        if (mMusic[static_cast<std::size_t>(i)].followsTimeDirection)
            playMusic(i, mMusicDirection != 1);
}

void SoundEmitter::playMusic(int slot, bool forward) {
    SoundBase* sound = musicSound(slot);
    MusicSlot& music = mMusic[static_cast<std::size_t>(slot)];
    if (!sound)
        return;
    // Relies on the cue's mark rather than on the channel, so start must have set it for a track
    // carried over. A playing track is not restarted and keeps its position.
    if (!music.cue.playing)
        sound->play(sound->mLoaded ? sound->mVolume : 0.0f, sound->mSoundLoop);
    // Comes after play, which supplies the channel that direction and pan are applied to.
    setPlaybackDirection(sound, forward);
    if (sound->mChannel)
        sound->mChannel->setPan(sound->mPan);
    music.cue.playing = true;
}

void SoundEmitter::onPlayerCue(Event event) {
    switch (event.playerCue.cue) {
    // Walking cuts off whichever idle sound is running.
    case CueWalk:
        mFanCue.silence(playerAnimationFan_sound.get());
        mScratchCue.silence(playerAnimationScratch_sound.get());
        mAttentionCue.silence(playerAnimationAttention_sound.get());
        break;
    case CueFan:
        mFanCue.silence(playerAnimationFan_sound.get());
        // Arms only when the level names a sound. A cue already armed keeps its timer, so a
        // repeated event does not lengthen the delay.
        mFanCue.pending = mFanCue.pending || playerAnimationFan_sound != nullptr;
        break;
    case CueScratch:
        mScratchCue.silence(playerAnimationScratch_sound.get());
        mScratchCue.pending = mScratchCue.pending || playerAnimationScratch_sound != nullptr;
        break;
    case CueAttention:
        mAttentionCue.silence(playerAnimationAttention_sound.get());
        mAttentionCue.pending = mAttentionCue.pending || playerAnimationAttention_sound != nullptr;
        break;
    case CueBlocked:
        // The player repeats this cue every frame it pushes against a wall, and stopping the
        // channel each time cut the sound after one frame; it plays to its end and the next
        // start (after the cool-down) takes a fresh channel.
        mInvalidCue.playing = false;
        // The timer is left alone, so the events repeated on every frame of pushing do not hold
        // the sound back.
        mInvalidCue.pending = mInvalidCue.pending || invalid_sound != nullptr;
        break;
    default:
        break;
    }
}

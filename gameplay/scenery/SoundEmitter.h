// The music director of a puzzle level: up to five music tracks and four reaction sounds
// named in the level file. Its tracks go into the engine's five level-music slots, so a track
// the next level names too plays on across the level change instead of restarting. Each
// track starts after its own delay; the first one runs backward (a negative frequency) while
// time does. The reaction sounds answer the player's cues (three idle animations and a
// blocked move, the last at most once a cool-down).
#pragma once
#include "gameplay/scenery/SoundCue.h"
#include "scene/GridEntity.h"

#include <array>
#include <cstdint>
#include <memory>

class SoundBase;

struct MusicSlot {
    bool followsTimeDirection = false;  // only slot 0 runs backward with time
    SoundCue cue;
};

class SoundEmitter : public GridEntity {
public:
    static constexpr const char* kClassName = "SoundEmitter";
    static constexpr int kSlots = 5;

    SoundEmitter();
    // Lets go of its sounds; the cache keeps them loaded for the others that share them.
    ~SoundEmitter() override;

    // The Entity rows, then per track "BGM_0n", "BGM_0n_delay" and 19 "_SEPARATOR_", the same
    // for "invalid_sound", then the three idle sounds with one "_SEPARATOR_" each.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    SoundEmitter* clone() const override;
    const char* className() const override;
    // Owners, then loads each sound present.
    void postLoad() override;

    // Becomes the level's emitter, listens to the player's cues and hands its tracks to the
    // engine's level-music slots.
    void start() override;
    void stop() override;
    // Delays of the tracks, the idle sounds and the blocked-move sound with its cool-down.
    void update() override;

    // Each track that follows time turns to mMusicDirection (starting it when it has not yet).
    void replayMusic();
    void onPlayerCue(Event event);
    // Slot 0-4: starts it unless playing, then runs it forward or backward without restarting.
    void playMusic(int slot, bool forward);
    void playFanSound() { mFanCue.start(playerAnimationFan_sound.get(), true); }
    void playScratchSound() { mScratchCue.start(playerAnimationScratch_sound.get(), true); }
    void playAttentionSound() { mAttentionCue.start(playerAnimationAttention_sound.get(), true); }
    void playInvalidSound() { mInvalidCue.start(invalid_sound.get(), true); }

    SoundBase* musicSound(int slot) const;
    float musicDelay(int slot) const;

    std::shared_ptr<SoundBase> BGM_00, BGM_01, BGM_02, BGM_03, BGM_04;
    float BGM_00_delay = 0.0f, BGM_01_delay = 0.0f, BGM_02_delay = 0.0f, BGM_03_delay = 0.0f, BGM_04_delay = 0.0f;
    std::shared_ptr<SoundBase> invalid_sound;
    float invalid_delay = 0.0f;
    std::shared_ptr<SoundBase> playerAnimationFan_sound;
    float playerAnimationFan_delay = 0.0f;
    std::shared_ptr<SoundBase> playerAnimationScratch_sound;
    float playerAnimationScratch_delay = 0.0f;
    std::shared_ptr<SoundBase> playerAnimationAttention_sound;
    float playerAnimationAttention_delay = 0.0f;

    std::array<MusicSlot, kSlots> mMusic;
    SoundCue mFanCue;
    SoundCue mScratchCue;
    SoundCue mAttentionCue;
    SoundCue mInvalidCue;
    float mInvalidCooldown = 1.0f;      // least seconds between two blocked-move sounds
    float mInvalidCooldownTimer = 0.0f;
    bool mInvalidReady = true;
    std::int32_t mMusicDirection = 0;   // 0 forward, 1 backward; the player's moves set it

private:
    Announcer* mSubscribedPlayer = nullptr;
};

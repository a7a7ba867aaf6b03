// Level music and reaction sounds: the first track's direction follows the moves, a track two
// levels share plays on across the change, and the blocked-move sound with its cool-down.
#include "SceneryKit.h"

#include "audio/Sound.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/SoundEmitter.h"
#include "gameplay/scenery/SoundEntity.h"
#include "platform/audio/Fmod.h"

#include <gtest/gtest.h>

namespace {

// A sound without a channel reads as 0, so a check for a frequency below 0 also proves that a
// channel exists. A negative frequency means that the channel plays backward.
float frequencyOf(const SoundBase& sound) {
    float frequency = 0.0f;
    if (sound.mChannel)
        sound.mChannel->getFrequency(&frequency);
    return frequency;
}

class Music : public scenerytest::SceneryLevel {
protected:
    void SetUp() override {
        SceneryLevel::SetUp();
        startAudio();
        startMap(".P..");
    }
    void TearDown() override {
        // The fixture owns the emitters, so they leave their scene and are deleted here, before
        // the base tear-down closes the sound system.
        for (SoundEmitter* emitter : emitters) {
            if (emitter->scene)
                emitter->scene->removeEntity(emitter);
            delete emitter;
        }
        SceneryLevel::TearDown();
    }
    // The level gets only a raw pointer. The returned reference holds until retire or TearDown
    // deletes the emitter.
    SoundEmitter& addEmitter(std::shared_ptr<Sound> track, float delay = 0.0f) {
        auto* emitter = new SoundEmitter();
        emitter->BGM_00 = std::move(track);
        emitter->BGM_00_delay = delay;
        emitters.push_back(emitter);
        level->addEntity(emitter);
        return *emitter;
    }
    // Leaves the level as the next level's build does: stopped, then deleted.
    void retire(SoundEmitter& emitter) {
        level->removeEntity(&emitter);
        // Taken off the list before the delete, or TearDown would delete it a second time.
        std::erase(emitters, &emitter);
        delete &emitter;
    }
    std::vector<SoundEmitter*> emitters;
};

TEST_F(Music, FirstTrackRunsWithTheTimeDirection) {
    SoundEmitter& emitter = addEmitter(tone("theme", 2.0, true), 5.0f);
    emitter.BGM_01 = tone("pad", 2.0, true);
    // With its pending start cleared, the second track must stay silent through all five replays
    // below.
    emitter.mMusic[1].cue.pending = false;
    struct Move {
        std::int32_t direction;  // what the player's move writes
        bool forward;
    };
    // The first move starts the track at once, before its delay has run out.
    for (const Move move : {Move{1, false}, Move{0, true}, Move{1, false}, Move{1, false}, Move{0, true}}) {
        // Direction 1 is backward and 0 is forward. The list has both changes of direction and a
        // repeated backward move, which must leave the track playing.
        emitter.mMusicDirection = move.direction;
        emitter.replayMusic();
        mix(0.05);
        EXPECT_EQ(frequencyOf(*emitter.BGM_00) > 0.0f, move.forward);
        EXPECT_TRUE(emitter.BGM_00->isPlaying());
    }
    EXPECT_FALSE(emitter.BGM_01->isPlaying());
}

TEST_F(Music, DelayedTrackStartsBackwardWhenTimeRunsBack) {
    SoundEmitter& emitter = addEmitter(tone("theme", 2.0, true), 0.5f);
    emitter.mMusicDirection = 1;
    // At 60 frames a second 20 frames are 0.33 s, short of the 0.5 s delay; the next 20 bring it
    // to 0.67 s.
    frames(20);
    EXPECT_FALSE(emitter.BGM_00->mChannel);
    frames(20);
    ASSERT_TRUE(emitter.BGM_00->isPlaying());
    EXPECT_LT(frequencyOf(*emitter.BGM_00), 0.0f);
}

TEST_F(Music, TrackSharedByTwoLevelsIsNotRestarted) {
    std::shared_ptr<Sound> theme = tone("theme", 4.0, true);
    SoundEmitter& first = addEmitter(theme);
    frames(2);
    mix(0.5);
    ASSERT_TRUE(theme->isPlaying());
    // Kept for comparison, because a restart would put the track on another channel.
    FMOD::Channel* channel = theme->mChannel;

    retire(first);
    EXPECT_TRUE(theme->mLoaded);
    SoundEmitter& second = addEmitter(theme, 1.0f);
    // 90 frames are 1.5 s, well past the second emitter's delay of 1 s, so a start that was still
    // waiting would have happened by now.
    frames(90);
    mix(0.2);
    EXPECT_EQ(theme->mChannel, channel);
    EXPECT_TRUE(theme->isPlaying());
    // The second emitter takes over the running track: its cue counts as playing though it started
    // nothing itself.
    EXPECT_TRUE(second.mMusic[0].cue.playing);
    EXPECT_FALSE(second.mMusic[0].cue.pending);
}

TEST_F(Music, DifferentTrackStopsTheOldOneAndStartsAfterItsDelay) {
    std::shared_ptr<Sound> old = tone("old", 4.0, true);
    addEmitter(old);
    frames(2);
    mix(0.1);
    ASSERT_TRUE(old->isPlaying());
    std::shared_ptr<Sound> fresh = tone("fresh", 4.0, true);
    addEmitter(fresh, 0.5f);
    // No frame runs between adding the new emitter and this check, so the old track has to stop at
    // once and not when the new one's delay ends.
    mix(0.05);
    EXPECT_FALSE(old->isPlaying());
    // The engine's slot names the new track while it is still waiting out its delay.
    EXPECT_EQ(engine.mLevelMusic[0], fresh);
    frames(40);
    mix(0.05);
    EXPECT_TRUE(fresh->isPlaying());
}

TEST_F(Music, BlockedMoveSoundPlaysOutAndWaitsForTheCooldown) {
    SoundEmitter& emitter = addEmitter(nullptr);
    emitter.invalid_sound = tone("bump", 0.5, false);
    Event blocked(EventPlayerCue);
    blocked.playerCue.cue = 5;
    int starts = 0;
    FMOD::Channel* last = nullptr;
    // Pushing against a wall for 2.5 s: the cue comes every frame.
    for (int frame = 0; frame < 150; ++frame) {
        emitter.onPlayerCue(blocked);
        frames(1);
        mix(1.0 / 60.0);
        // A change of channel counts as a start, since isPlaying alone would not show a sound that
        // was cut off and begun again between two checks.
        if (emitter.invalid_sound->mChannel != last) {
            last = emitter.invalid_sound->mChannel;
            ++starts;
        }
        if (frame == 10) {
            // It used to be stopped by the very next cue, one frame after it started.
            EXPECT_TRUE(emitter.invalid_sound->isPlaying());
        }
    }
    // Played back to back, a 0.5 s sound would start about five times in 2.5 s; three starts show
    // the wait between them.
    EXPECT_EQ(starts, 3);
}

TEST_F(Music, WalkCueSilencesIdleSounds) {
    SoundEmitter& emitter = addEmitter(nullptr);
    emitter.playerAnimationFan_sound = tone("fan", 1.0, false);
    Event cue(EventPlayerCue);
    cue.playerCue.cue = 2;
    emitter.onPlayerCue(cue);
    frames(2);
    mix(0.05);
    ASSERT_TRUE(emitter.playerAnimationFan_sound->isPlaying());
    // Cue 0 is the walk. No frames follow it, so the handler itself has to stop the fan sound.
    cue.playerCue.cue = 0;
    emitter.onPlayerCue(cue);
    mix(0.05);
    EXPECT_FALSE(emitter.playerAnimationFan_sound->isPlaying());
}

// The first step here is a backward one, yet the sound must run forward.
TEST_F(Music, SoundEntityStartsOnceAtTheFirstStepEitherWay) {
    auto* entity = new SoundEntity();
    entity->BGM_00 = tone("rain", 0.2, false);
    level->addEntity(entity);
    play("L");
    mix(0.05);
    ASSERT_TRUE(entity->BGM_00->isPlaying());
    EXPECT_GT(frequencyOf(*entity->BGM_00), 0.0f);
    // Longer than the 0.2 s sound, so it has played out and a second start on the next step would
    // be noticed.
    mix(0.3);
    play("R");
    mix(0.05);
    EXPECT_FALSE(entity->BGM_00->isPlaying());
    level->removeEntity(entity);
    delete entity;
}

} // namespace

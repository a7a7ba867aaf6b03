// Every sound of the game, effect or music: one decoded sound of the sound system and the
// channel of its latest start. Sounds are shared through the resource caches and started from
// gameplay and menu code, which also acts on `mChannel` directly (stop, pause, pan, volume, and
// a negative frequency to run it backward); such code tests the channel for null first.
// Read from and written to data with the property table below.
#pragma once
#include "data/Serializable.h"

#include <cstdint>
#include <string>

struct AudioSettings;

// The file a sound's "file" names, as it lies on disk: data names ".wav", the game ships ".ogg".
std::string soundFileOnDisk(std::string file);
namespace FMOD {
class Channel;
class Sound;
}

class SoundBase : public Serializable {
public:
    static constexpr const char* kClassName = "SoundBase";

    SoundBase();
    // Stops the current channel and frees the decoded sound.
    ~SoundBase() override;
    // One decoded sound has one owner.
    SoundBase(const SoundBase&) = delete;
    SoundBase& operator=(const SoundBase&) = delete;

    // "soundName", "file", "mode", "pitch", "pan", "volume", "soundLoop".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Serializable* clone() const override;
    const char* className() const override;

    // Decodes the file once (a name ending in 'v' is read, and kept, as the same name ending in
    // "ogg"); a failure prints one "FMOD Error: " line and leaves the sound not loaded. An empty
    // file name names no file: the sound stays not loaded without a word.
    virtual void load();
    // Starts the sound on a fresh channel with the stored pitch and the given loop flag; a
    // volume above 0 becomes the own volume, 0 plays at it. False when not loaded (a sound that
    // loads at its first play, mLoadAtFirstPlay, loads first) or when the start got no channel
    // (then the previous channel stays the current one).
    bool play(float volume, bool loop);
    // Own volume := volume; a current channel takes the new channel volume at once.
    void setVolume(float volume);
    // False without a current channel; else whether it still plays (also kept in mLastIsPlaying).
    bool isPlaying();
    // Stops the current channel and frees the decoded sound; a later load decodes it again.
    void unload();
    // One line on standard output for a creation error of the sound system.
    void printFmodError(int result) const;

    AudioSettings* mAudioSettings;          // always the global record
    FMOD::Sound* mSound = nullptr;          // null until loaded
    FMOD::Channel* mChannel = nullptr;      // latest start, kept after it has ended
    std::string mSoundName;                 // a label for tools
    bool mIsMusic = false;                  // music volume instead of the effects volume
    std::string mFile;                      // relative to the working directory
    std::uint32_t mMode = 0;                // mode flags for creating the sound
    float mPitch = 1.0f;
    float mPan = 0.0f;                      // stored only; panning code calls the channel
    float mVolume = 0.5f;                   // own volume
    bool mSoundLoop = false;                // whether the latest start looped
    bool mLastIsPlaying = false;
    bool mLoaded = false;
    // Not loaded when made: the first play loads it (its decode may still run on a worker).
    bool mLoadAtFirstPlay = false;

protected:
    // The defaults, then the three given values (the kinds' constructors).
    SoundBase(const std::string& file, std::uint32_t mode, bool isMusic);
    // load's steps; `stream` picks createStream over createSound.
    void loadAs(bool stream);

private:
    // Whether mSound and mChannel belong to the system that exists now (a closed system has
    // freed them already).
    bool ownSystemAlive() const;
    void releaseSound();

    std::uint32_t mSystemGeneration = 0;    // gAudioSettings' generation when mSound or mChannel was made
};

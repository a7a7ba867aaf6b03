/*
 * Carries a sound from its file name to a playing channel and back. Loading turns the name into an
 * FMOD sound and notes the system's generation; play starts that sound and keeps the channel,
 * which setVolume and isPlaying then use. Before FMOD is handed a stored sound or channel,
 * ownSystemAlive compares generations, because closing the system frees both behind this object's
 * back.
 */
#include "audio/SoundBase.h"

#include "audio/AudioSettings.h"
#include "platform/audio/Fmod.h"

#include <cstdio>

SoundBase::SoundBase() : mAudioSettings(&gAudioSettings) {}

SoundBase::SoundBase(const std::string& file, std::uint32_t mode, bool isMusic) : SoundBase() {
    mIsMusic = isMusic;
    mFile = file;
    mMode = mode;
}

SoundBase::~SoundBase() {
    releaseSound();
}

const PropertyTable& SoundBase::properties() {
    // mIsMusic has no row, so the table neither reads nor writes it.
    static const PropertyTable table = mergeProperties({}, {
        propertyRow<&SoundBase::mSoundName>("soundName"),
        propertyRow<&SoundBase::mFile>("file"),
        propertyRow<&SoundBase::mMode>("mode"),
        propertyRow<&SoundBase::mPitch>("pitch"),
        propertyRow<&SoundBase::mPan>("pan"),
        propertyRow<&SoundBase::mVolume>("volume"),
        propertyRow<&SoundBase::mSoundLoop>("soundLoop"),
    });
    return table;
}

const PropertyTable& SoundBase::getProperties() const {
    return properties();
}

Serializable* SoundBase::clone() const {
    return new SoundBase();
}

const char* SoundBase::className() const {
    return kClassName;
}

// Only the last letter is tested: "a.wav" loses "wav" and becomes "a.ogg". That ends in 'g', so
// converting a name twice changes nothing. The size test keeps size() - 3 from wrapping below
// zero.
std::string soundFileOnDisk(std::string file) {
    if (file.size() >= 3 && file.back() == 'v')
        file.replace(file.size() - 3, 3, "ogg");
    return file;
}

void SoundBase::load() {
    loadAs(false);
}

void SoundBase::loadAs(bool stream) {
    // No file named (a refused name was said where it was read): nothing to open or report.
    if (mLoaded || mFile.empty())
        return;
    mFile = soundFileOnDisk(mFile);
    FMOD::System* system = mAudioSettings->mFmodSystem;
    if (!system) {
        printFmodError(FMOD::FMOD_ERR_UNINITIALIZED);
        return;
    }
    const FMOD::Result result = stream ? system->createStream(mFile.c_str(), mMode, nullptr, &mSound)
                                       : system->createSound(mFile.c_str(), mMode, nullptr, &mSound);
    if (result != FMOD::FMOD_OK) {
        mSound = nullptr;
        printFmodError(result);
        return;
    }
    // Recorded only on success, together with mLoaded, so a loaded sound can be matched to the
    // system that made it.
    mSystemGeneration = mAudioSettings->mSystemGeneration;
    mLoaded = true;
}

bool SoundBase::play(float volume, bool loop) {
    // load is virtual, so a derived kind opens the file in its own way here. A failed load leaves
    // mLoaded false, and the next play tries again.
    if (!mLoaded && mLoadAtFirstPlay)
        load();
    if (!mLoaded || !ownSystemAlive())
        return false;
    FMOD::Channel* channel = nullptr;
    mAudioSettings->mFmodSystem->playSound(mSound, nullptr, false, &channel);
    // Mended: a start that got no channel (all of them busy) used to report success.
    if (!channel)
        return false;
    mChannel = channel;
    channel->setPitch(mPitch);
    mSoundLoop = loop;
    channel->setMode(loop ? FMOD::FMOD_LOOP_NORMAL : FMOD::FMOD_LOOP_OFF);
    // With a stored volume of 0.5 and an effects volume of 0.8, passing 0 plays at 0.4; passing
    // 0.25 plays at 0.2 and stores 0.25 for later starts.
    const float own = volume > 0.0f ? volume : mVolume;
    channel->setVolume(mAudioSettings->channelVolume(own, mIsMusic));
    if (volume > 0.0f)
        mVolume = volume;
    bool paused = false;
    if (channel->getPaused(&paused) == FMOD::FMOD_OK && paused)
        channel->setPaused(false);
    return true;
}

void SoundBase::setVolume(float volume) {
    // Zero is stored as silence here, whereas play takes it to mean the stored volume.
    mVolume = volume;
    if (mChannel && ownSystemAlive())
        mChannel->setVolume(mAudioSettings->channelVolume(volume, mIsMusic));
}

bool SoundBase::isPlaying() {
    if (!mChannel)
        return false;
    // Stays false when the system has gone, as the channel can no longer be asked.
    bool playing = false;
    if (ownSystemAlive())
        mChannel->isPlaying(&playing);
    mLastIsPlaying = playing;
    return playing;
}

void SoundBase::unload() {
    releaseSound();
}

void SoundBase::releaseSound() {
    if (!mLoaded || !mSound)
        return;
    // The channel is stopped before the sound it plays is released. With the system gone, both
    // calls are skipped and only the fields are reset.
    if (ownSystemAlive()) {
        if (mChannel)
            mChannel->stop();
        mSound->release();
    }
    mSound = nullptr;
    // Cleared even when the system has gone: loadAs returns at once while this is set, so a sound
    // that outlives its system must be unloaded before it can load again.
    mLoaded = false;
}

bool SoundBase::ownSystemAlive() const {
    return mAudioSettings->mFmodSystem && mSystemGeneration == mAudioSettings->mSystemGeneration;
}

void SoundBase::printFmodError(int result) const {
    if (result == FMOD::FMOD_ERR_FILE_BAD)
        std::printf("FMOD Error: FMOD_ERR_FILE_BAD\n");
    else if (result == FMOD::FMOD_ERR_FILE_NOTFOUND)
        std::printf("FMOD Error: File not found%s\n", mFile.c_str());
    else
        std::printf("FMOD Error: %d\n", result);
}

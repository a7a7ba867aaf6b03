// A sound opened as a stream of the sound system (created with createStream).
#pragma once
#include "audio/SoundBase.h"

class StreamingSound : public SoundBase {
public:
    static constexpr const char* kClassName = "StreamingSound";

    explicit StreamingSound(const std::string& file = "", std::uint32_t mode = 0, bool isMusic = false);

    Serializable* clone() const override;
    const char* className() const override;
    void load() override;
};

// A sound decoded whole into memory at its load: effects, and music read from data.
#pragma once
#include "audio/SoundBase.h"

class Sound : public SoundBase {
public:
    static constexpr const char* kClassName = "Sound";

    explicit Sound(const std::string& file = "", std::uint32_t mode = 0, bool isMusic = false);

    Serializable* clone() const override;
    const char* className() const override;
};

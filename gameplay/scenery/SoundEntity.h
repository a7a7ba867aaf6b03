// A level object that carries sounds: drawn only in the editor, it starts its first sound at
// the level's first time step (forward or backward) and stops it when the level is left. Its
// other four sounds and all delays are stored and shown in the editor only.
#pragma once
#include "scene/Entity.h"

#include <memory>

class SoundBase;

class SoundEntity : public Entity {
public:
    static constexpr const char* kClassName = "SoundEntity";

    // Releases its sounds.
    ~SoundEntity() override;

    // The Entity rows, then "BGM_0n", "BGM_0n_delay" and one "_SEPARATOR_" for n = 0-4.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    SoundEntity* clone() const override;
    const char* className() const override;
    // Owners, then loads the first sound only.
    void postLoad() override;

    // Joins the level's mSoundEntities, which every time step goes through.
    void registerWithScene() override;
    void stop() override;
    // Not drawn in play.
    void draw() override {}
    KeptDraw keptDraw(DrawKey&, std::size_t) const override { return KeptDraw::Still; }
    void stepForward() override { playSound0(); }
    void stepBackward() override { playSound0(); }

    // Starts the first sound once (forward, at its stored volume, loop flag and pan).
    void playSound0();

    std::shared_ptr<SoundBase> BGM_00, BGM_01, BGM_02, BGM_03, BGM_04;
    float BGM_00_delay = 0.0f, BGM_01_delay = 0.0f, BGM_02_delay = 0.0f, BGM_03_delay = 0.0f, BGM_04_delay = 0.0f;
    bool mSound0Playing = false;
};

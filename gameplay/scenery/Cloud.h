// A cloud that drifts across the sky and wraps around: one going left re-enters at the right
// edge, one going right at the left edge, each time at a new height.
#pragma once
#include "scene/Entity.h"

#include <cstdint>

// A per-object hash sequence: hashes the state, then adds 1 to it; an int in [0, range).
std::int32_t randomHashRange(std::uint32_t& state, std::int32_t range);

class Cloud : public Entity {
public:
    static constexpr const char* kClassName = "Cloud";

    // Its own hash state from the shared generator; a random place in the sky.
    Cloud();

    // The Entity rows, then "mLeftDirection", "mTimer", "test", "test2".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Cloud* clone() const override;
    const char* className() const override;

    // Takes the very back layer, the sky's, whatever its data says: drifting in front of the
    // board, clouds hid goals, portals and holes. Set before the scene files the cloud under
    // its layer.
    void initialize() override;
    // Drifts by 500 units a second of scaled frame time, then wraps at x = +-800.
    void update() override;
    // A kept picture of the board leaves the cloud out and redraws its quad every frame.
    KeptDraw keptDraw(DrawKey& key, std::size_t part) const override;

    bool mLeftDirection = false;
    bool mTimer = false;    // stored only
    float test = 0.0f;      // stored only
    float test2 = 0.0f;     // stored only
    std::uint32_t mHashState = 0;

private:
    void wrap();
};

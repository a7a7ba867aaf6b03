#include "gameplay/scenery/Cloud.h"

#include "data/TypeRegistry.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/level/RandomValue.h"
#include "graphics/Sprite.h"
#include "scene/Scene.h"

#include <cmath>
#include <cstdlib>

namespace {

const TypeRegistration<Cloud> gCloudType(TypeFamily::Entity);

constexpr float kSpeed = 500.0f;  // units a second
constexpr float kEdge = 800.0f;

} // namespace

std::int32_t randomHashRange(std::uint32_t& state, std::int32_t range) {
    const std::uint32_t lo = state & 0xFFFFu;
    const std::uint32_t hi = state >> 16;
    std::uint32_t h = lo + 4u;
    h ^= (hi ^ (h << 5)) << 11;
    h += h >> 11;
    h ^= h << 3;
    h += h >> 5;
    h ^= h << 4;
    h += h >> 17;
    h ^= h << 25;
    h += h >> 6;
    state += 1u;
    if (range <= 0)
        return 0;
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(h)));
    return static_cast<std::int32_t>(magnitude % range);
}

Cloud::Cloud() {
    mHashState = static_cast<std::uint32_t>(std::trunc(static_cast<double>(randomValue(1.0f)) * 2147483647.0));
    position.x = static_cast<float>(randomHashRange(mHashState, 1400) - 700);
    position.y = static_cast<float>(randomHashRange(mHashState, 800));
}

const PropertyTable& Cloud::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&Cloud::mLeftDirection>("mLeftDirection"),
        propertyRow<&Cloud::mTimer>("mTimer"),
        propertyRow<&Cloud::test>("test"),
        propertyRow<&Cloud::test2>("test2"),
    });
    return table;
}

const PropertyTable& Cloud::getProperties() const {
    return properties();
}

Cloud* Cloud::clone() const {
    return new Cloud();
}

const char* Cloud::className() const {
    return kClassName;
}

void Cloud::initialize() {
    Entity::initialize();
    // The very back, with the sky (which the level draws first there): behind the floor,
    // the backdrop and every piece of the board.
    if (scene)
        layer = scene->maxLayer;
}

void Cloud::update() {
    Entity::update();
    // The drift lived in afterStep, which a level calls only on a time step, so a level's clouds
    // stood still while the player did; every frame drifts now.
    position.x += (mLeftDirection ? -kSpeed : kSpeed) * scaledFrameTime();
    wrap();
}

Entity::KeptDraw Cloud::keptDraw(DrawKey&, std::size_t) const {
    if (!graphic)
        return KeptDraw::Still;
    // Only a sprite tells the pixels its quad covers.
    return dynamic_cast<const Sprite*>(graphic) ? KeptDraw::Drifting : KeptDraw::No;
}

void Cloud::wrap() {
    if ((mLeftDirection && position.x <= -kEdge) || position.x >= kEdge) {
        position.x = mLeftDirection ? kEdge : -kEdge;
        position.y = static_cast<float>(randomHashRange(mHashState, 800));
    }
}

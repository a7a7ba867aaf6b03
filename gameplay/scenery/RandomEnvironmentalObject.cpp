/*
 * Alternates a prop between a hidden wait and one showing of its animation. start hides it and
 * notes its home; update counts the wait and calls appear, which moves the prop, shows it and
 * plays the animation. The animation's end event, not a timer, brings it back to waiting, so the
 * subscription made in start is what keeps the cycle going.
 */
#include "gameplay/scenery/RandomEnvironmentalObject.h"

#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/RandomValue.h"
#include "graphics/AnimatedSprite.h"
#include "scene/CollisionMask.h"
#include "scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const TypeRegistration<RandomEnvironmentalObject> gRandomPropType(TypeFamily::Entity);

} // namespace

RandomEnvironmentalObject::RandomEnvironmentalObject() {
    dynamicLayer = false;
}

const PropertyTable& RandomEnvironmentalObject::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&RandomEnvironmentalObject::timeInterval>("timeInterval"),
        propertyRow<&RandomEnvironmentalObject::minPosX>("minPosX"),
        propertyRow<&RandomEnvironmentalObject::maxPosX>("maxPosX"),
        propertyRow<&RandomEnvironmentalObject::minPosY>("minPosY"),
        propertyRow<&RandomEnvironmentalObject::maxPosY>("maxPosY"),
    });
    return table;
}

const PropertyTable& RandomEnvironmentalObject::getProperties() const {
    return properties();
}

RandomEnvironmentalObject* RandomEnvironmentalObject::clone() const {
    return new RandomEnvironmentalObject();
}

const char* RandomEnvironmentalObject::className() const {
    return kClassName;
}

void RandomEnvironmentalObject::start() {
    mActive = true;
    mWaitTimer = 0.0f;
    // Drawn once per start: every later wait of this run has the same length, and a value from the
    // level file is overwritten.
    timeInterval = randomValue(3.0f);
    // Has to be taken before appear moves the prop. Offsets are measured from here, so they do not
    // add up over several showings.
    mHome = position;
    mState = RandomPropStateWaiting;
    isVisible = false;
    if (graphic)
        graphic->subscribe(EventAnimationEnded, this, &RandomEnvironmentalObject::onAnimationFinished);
}

void RandomEnvironmentalObject::stop() {
    if (graphic)
        graphic->unsubscribe(EventAnimationEnded, this);
    mActive = false;
}

void RandomEnvironmentalObject::update() {
    if (!mActive)
        return;
    if (mState == RandomPropStateWaiting) {
        const float scale = gEngine ? static_cast<float>(gEngine->mTimeScale) : 1.0f;
        // Without an engine a frame counts as 0 seconds and the wait does not advance.
        const float frame = gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
        mWaitTimer += scale * (frame * scale);
        if (timeInterval <= mWaitTimer) {
            appear();
            // Cleared here so that the next wait, which begins when the animation ends, counts
            // from 0.
            mWaitTimer = 0.0f;
            mState = RandomPropStateShown;
        }
    } else if (mState == RandomPropStateShown) {
        // appear has moved the prop, so the mask's bounds are brought up to date while it is
        // shown.
        if (collisionMask && collisionMask->hasShape())
            collisionMask->updateBounds();
    } else {
        std::fprintf(stderr, "Status is not set\n");
    }
}

void RandomEnvironmentalObject::draw() {
    if (mActive && mState != RandomPropStateWaiting && isVisible && graphic)
        graphic->draw();
}

void RandomEnvironmentalObject::appear() {
    randomizePosition();
    isVisible = true;
    // 0 plays "Forward" and 1 plays "Reverse"; no scene counts as 0, and other values are reported
    // and play "Forward".
    const std::int32_t direction = scene ? scene->mLastTimeDirection : 0;
    const char* name = "Forward";
    if (direction == 1) {
        name = "Reverse";
    } else if (direction != 0) {
        std::fprintf(stderr, "TimeFlag not found, please let Pemsy know as code should never reach here\n");
        std::fprintf(stderr, "Forward animation now playing\n");
    }
    if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
        picture->playAnimation(name, randomValue(10u));
}

void RandomEnvironmentalObject::randomizePosition() {
    // The process-wide generator, never seeded, as a 15-bit value: the same offsets every run.
    const int r = std::rand() & 0x7FFF;
    // The remainder leaves seeds 0 to 9999, for example 23456 becomes 3456, so given limits yield
    // at most 10000 different offsets.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(r % 10000));
    // Dividing the 32-bit draw by 2 to the 32nd scales it to the range 0 to 1. The first draw
    // serves x and the second y, so swapping them changes the places.
    const float u1 = static_cast<float>(static_cast<double>(generator()) / 4294967296.0);
    const float u2 = static_cast<float>(static_cast<double>(generator()) / 4294967296.0);
    // With the default limits -10 and 10, u1 = 0.25 gives home x - 10 + 0.25 * 20, which is home x
    // - 5.
    position = Vector2(mHome.x + minPosX + u1 * (maxPosX - minPosX), mHome.y + minPosY + u2 * (maxPosY - minPosY));
}

void RandomEnvironmentalObject::onAnimationFinished(Event event) {
    // Only a one-shot of the prop's own graphic ends the showing; a wrap of a looping animation
    // leaves it visible.
    if (event.animationEnded.sender != graphic || event.animationEnded.wrapped != 0)
        return;
    isVisible = false;
    mState = RandomPropStateWaiting;
}

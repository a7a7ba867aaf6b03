/*
 * Ties a prop's sound to its looping animation: a wrap of the sprite stops the sound and arms the
 * cue for the prop's type, and update counts the delay and then starts it. stepForward and
 * stepBackward only set the sprite's mTimeFlag, which update reads at the moment the sound starts
 * to pick its direction. start has to subscribe to the sprite before a wrap can arm a cue, and
 * stop takes that subscription back.
 */
#include "gameplay/scenery/EnvironmentProp.h"

#include "audio/SoundBase.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/RandomValue.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ParticleEmitter.h"

namespace {

const TypeRegistration<EnvironmentProp> gEnvironmentPropType(TypeFamily::Entity);

constexpr std::int32_t kFrog = 1;
constexpr std::int32_t kFish = 2;

} // namespace

EnvironmentProp::EnvironmentProp() {
    isQuillrun = true;
    dynamicLayer = false;
}

// Its sound is shared through the cache with every prop naming the same file (a restart's new
// props among them); unloading it here silenced those. The cache keeps it loaded.
EnvironmentProp::~EnvironmentProp() = default;

const PropertyTable& EnvironmentProp::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&EnvironmentProp::type>("type"),
        propertyRow<&EnvironmentProp::mSeparator>("_SEPARATOR_"),
        resourceRow<&EnvironmentProp::frog_sound>("frog_sound", PropertyKindSound),
        propertyRow<&EnvironmentProp::frog_delay>("frog_delay"),
        propertyRow<&EnvironmentProp::mSeparator>("_SEPARATOR_"),
        resourceRow<&EnvironmentProp::fish_sound>("fish_sound", PropertyKindSound),
        propertyRow<&EnvironmentProp::fish_delay>("fish_delay"),
    });
    return table;
}

const PropertyTable& EnvironmentProp::getProperties() const {
    return properties();
}

// The new prop has default values; none of this one's fields are copied here.
EnvironmentProp* EnvironmentProp::clone() const {
    return new EnvironmentProp();
}

const char* EnvironmentProp::className() const {
    return kClassName;
}

SoundBase* EnvironmentProp::typeSound() const {
    if (type == kFrog)
        return frog_sound.get();
    return type == kFish ? fish_sound.get() : nullptr;
}

// Only the sound of the current type is loaded, so type must be set by now. startSound plays a
// sound that is not loaded at volume 0.
void EnvironmentProp::postLoad() {
    Entity::postLoad();
    if (SoundBase* sound = typeSound())
        sound->load();
}

void EnvironmentProp::registerWithScene() {
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mEnvironment.push_back(this);
}

void EnvironmentProp::start() {
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(graphic)) {
        // A second start replays the animation but does not subscribe again.
        if (!mSubscribedSprite) {
            sprite->subscribe(EventAnimationEnded, this, &EnvironmentProp::onAnimationEnded);
            mSubscribedSprite = sprite;
        }
        sprite->playAnimation("Forward", randomValue(100u));
    } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(graphic)) {
        emitter->warmUp();
    }
}

void EnvironmentProp::stop() {
    // Unsubscribes through the remembered sprite, not through graphic, which may point elsewhere
    // by now.
    if (mSubscribedSprite)
        mSubscribedSprite->unsubscribe(EventAnimationEnded, this);
    mSubscribedSprite = nullptr;
    GridEntity::stop();
}

void EnvironmentProp::onAnimationEnded(Event event) {
    // Only a wrap of a looping animation counts; the end of a one-shot arms nothing.
    if (event.animationEnded.wrapped != 1)
        return;
    if (type == kFrog && frog_sound) {
        // silence also clears playing, without which the next start would be refused. It leaves
        // the timer alone, so a wrap during a running delay does not begin the count anew.
        mFrog.silence(frog_sound.get());
        mFrog.pending = true;
    } else if (type == kFish && fish_sound) {
        mFish.silence(fish_sound.get());
        mFish.pending = true;
    }
}

void EnvironmentProp::update() {
    GridEntity::update();
    SoundCue* cue = type == kFrog ? &mFrog : (type == kFish ? &mFish : nullptr);
    if (!cue)
        return;
    const float delay = type == kFrog ? frog_delay : fish_delay;
    if (cue->due(delay, rawFrameTime())) {
        // Without an AnimatedSprite there is no time flag to follow, and the sound runs forward.
        const bool backward = dynamic_cast<AnimatedSprite*>(graphic) && graphic->mTimeFlag == 1;
        cue->start(typeSound(), !backward);
    }
}

void EnvironmentProp::stepForward() {
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(graphic))
        sprite->mTimeFlag = 0;
}

void EnvironmentProp::stepBackward() {
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(graphic))
        sprite->mTimeFlag = 1;
}

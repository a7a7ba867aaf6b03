#include "gameplay/scenery/PressurePlateTrail.h"

#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"

PressurePlateTrail::PressurePlateTrail() {
    isCollidable = false;
    // Placed by its trail, never stepped in time itself: out of the level's timed list, which
    // every turn walks whole (three of these per box made it most of that list).
    isQuillrun = false;
    layer = static_cast<std::uint32_t>(getGlobalInt("Trail_PPTrail_Layer", 0));
}

void PressurePlateTrail::setup(const std::string& spriteName) {
    if (mIsSetUp)
        return;
    auto* sprite =
        new AnimatedSprite(getTexture("assets/sprites/" + spriteName + ".dds", true), SquareMesh, basicShader, true);
    setGraphic(sprite);
    sprite->load();
    sprite->playAnimation("Start", 0u);
    mIsSetUp = true;
}

void PressurePlateTrail::start() {
    auto* sprite = dynamic_cast<AnimatedSprite*>(graphic);
    if (!sprite || mSubscribedSprite)
        return;
    sprite->subscribe(EventAnimationEnded, this, &PressurePlateTrail::onAnimationEnded);
    mSubscribedSprite = sprite;
}

void PressurePlateTrail::stop() {
    if (mSubscribedSprite)
        mSubscribedSprite->unsubscribe(EventAnimationEnded, this);
    mSubscribedSprite = nullptr;
    GridEntity::stop();
}

void PressurePlateTrail::onAnimationEnded(Event event) {
    auto* sprite = dynamic_cast<AnimatedSprite*>(graphic);
    if (!sprite || event.animationEnded.sender != sprite || event.animationEnded.wrapped != 0)
        return;
    sprite->playAnimation("Idle", 0u);
}

/*
 * Turns a shape number into a picture of one path cell. setup builds the sprite sheet graphic and
 * fills the shape table once; setPiece then looks up a row and applies its mirroring, angle and
 * animation. Before setup there is no graphic, so setPiece does nothing.
 */
#include "gameplay/scenery/BoxTrail.h"

#include "data/GlobalData.h"
#include "gameplay/scenery/TrailConfig.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"

namespace {

constexpr float kHalfPi = 1.57079633f;

} // namespace

BoxTrail::BoxTrail() {
    isCollidable = false;
    // Placed by its trail, never stepped in time itself: out of the level's timed list, which
    // every turn walks whole (three of these per box made it most of that list).
    isQuillrun = false;
    isVisible = false;
    layer = static_cast<std::uint32_t>(getGlobalInt("Trail_BoxTrail_Layer", 0));
}

void BoxTrail::setup(const BoxTrailConfig& config) {
    if (mIsSetUp)
        return;
    auto* sprite = new AnimatedSprite(getTexture(config.spriteFile, true), SquareMesh, basicShader, true);
    sprite->scale = config.scale;
    sprite->color = config.color;
    setGraphic(sprite);
    sprite->load();
    resetSegments();
    mIsSetUp = true;
}

void BoxTrail::resetSegments() {
    // The row index is the shape number, so the order must not change. One corner picture serves
    // both turns: shape 3 mirrors it on both axes, shape 4 uses it as drawn.
    mSegments = {
        {TrailPieceEnd, false, false, 0.0f},  {TrailPieceEnd, false, false, kHalfPi},
        {TrailPieceMid, false, false, 0.0f},  {TrailPieceTurn, true, true, 0.0f},
        {TrailPieceTurn, false, false, 0.0f}, {TrailPieceMid, false, false, kHalfPi},
    };
}

const char* BoxTrail::animationName(TrailPieceKind kind) {
    switch (kind) {
    case TrailPieceMid:
        return "mid";
    case TrailPieceTurn:
        return "turn";
    default:
        return "end";
    }
}

void BoxTrail::setPiece(int shape) {
    auto* sprite = dynamic_cast<AnimatedSprite*>(graphic);
    if (!sprite || shape < 0 || shape >= static_cast<int>(mSegments.size()))
        return;
    mShape = shape;
    // Every field of the row is written, so nothing of the previous shape's mirroring or angle
    // carries over.
    const TrailSegment& segment = mSegments[static_cast<std::size_t>(shape)];
    sprite->reflectX = segment.reflectX;
    sprite->reflectY = segment.reflectY;
    sprite->angle = segment.angle;
    sprite->refreshRotation();
    sprite->playAnimation(animationName(segment.kind), 0u);
}

/*
 * Walks the player by arrow keys or WASD and turns the walk into the scene's time direction: right
 * or up gives 0, left or down 1, no direction 2. Each frame update() converts the held keys into a
 * distance, spends it in one-unit steps, checks each step against entities tagged Wall or Door,
 * and drags the camera along. The direction left after the last step goes to the scene and the
 * engine. Sizes come from the graphics first, so swapping a graphic changes what blocks.
 */
#include "menus/OverworldPlayer.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/PropertyEntry.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/FrameTime.h"
#include "graphics/AnimatedSprite.h"
#include "platform/Keys.h"
#include "scene/CollisionMask.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

const TypeRegistration<OverworldPlayer> gOverworldPlayerType(TypeFamily::Entity);

float sign(float value) {
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

bool held(int arrow, char letter) {
    return gInput.isHeld(arrow) || gInput.isHeld(letter);
}

// An open box: overlap needs all four strict inequalities, so boxes that only touch do not.
struct Box {
    float left, right, bottom, top;
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

} // namespace

const PropertyTable& OverworldPlayer::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&OverworldPlayer::speed>("speed"),
        propertyRow<&OverworldPlayer::accel>("accel"),
        propertyRow<&OverworldPlayer::maxSpeed>("maxSpeed"),
    });
    return table;
}

const PropertyTable& OverworldPlayer::getProperties() const {
    return properties();
}

OverworldPlayer* OverworldPlayer::clone() const {
    return new OverworldPlayer();
}

const char* OverworldPlayer::className() const {
    return kClassName;
}

void OverworldPlayer::start() {
    addTag("Player");
    // A plain sprite, or no graphic at all, has no animation to play (it used to be taken for one).
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(graphic)) {
        sprite->timeDriven = false;
        sprite->playAnimation("Idle", 0);
    }
}

void OverworldPlayer::stop() {
    gInput.unsubscribe(EventKey, this);
    if (graphic)
        graphic->unsubscribe(EventAnimationEnded, this);
}

Vector2 OverworldPlayer::extentOf(const Entity& entity) {
    // Without a graphic (it used to be read all the same) the mask's size stands in, else a point.
    if (entity.graphic)
        return entity.graphic->scale;
    if (entity.collisionMask)
        return entity.collisionMask->scale;
    return Vector2();
}

void OverworldPlayer::update() {
    if (!scene)
        return;
    // The cap bounds how many one-unit steps a stalled frame can ask for, each of which searches
    // the scene again.
    const float step = std::min(frameStep(), kLongestStep);

    // Left wins over right, and down over up. Both axes get the same magnitude or zero, so a
    // diagonal uses up both in the same step.
    float vx = held(vk::Left, 'A') ? -speed * step : held(vk::Right, 'D') ? speed * step : 0.0f;
    float vy = held(vk::Down, 'S') ? -speed * step : held(vk::Up, 'W') ? speed * step : 0.0f;
    if ((vx != 0.0f || vy != 0.0f) && speed <= maxSpeed)
        speed += accel * step;
    else
        speed = mBaseSpeed;

    const Vector2 own = extentOf(*this);
    auto boxAt = [&](Vector2 at) {
        // Only the lower part collides: an extent of 15 by 15 reaches 10 to each side and 10 below
        // the centre, so the upper half may overlap a wall.
        return Box{at.x - own.x / 1.5f, at.x + own.x / 1.5f, at.y - own.y / 1.5f, at.y};
    };
    // 3 means no direction. It stays when no step is taken, and on right-down or left-up no branch
    // in the loop matches, so only a slide changes it.
    std::int32_t d = 3;
    std::vector<Entity*> obstacles;
    // A vx of 3.5 takes three steps (3.5, 2.5, 1.5) and the last 0.5 is dropped.
    while (std::abs(vx) > 1.0f || std::abs(vy) > 1.0f) {
        const float sx = sign(vx), sy = sign(vy);
        position.x += sx;
        position.y += sy;
        if (vx > 0.0f && vy >= 0.0f)
            d = 0;
        else if (vx < 0.0f && vy <= 0.0f)
            d = 1;
        else if (vy > 0.0f && vx >= 0.0f)
            d = 0;
        else if (vy < 0.0f && vx <= 0.0f)
            d = 1;

        obstacles.clear();
        scene->getEntitiesWithTags({"Wall", "Door"}, obstacles);
        for (const Entity* obstacle : obstacles) {
            if (obstacle == this)
                continue;
            const Vector2 half = extentOf(*obstacle);
            const Box other{obstacle->position.x - half.x, obstacle->position.x + half.x,
                            obstacle->position.y - half.y, obstacle->position.y + half.y};
            if (!boxAt(position).overlaps(other))
                continue;
            position.x -= sx;
            position.y -= sy;
            // After the undo, x alone is tried, then y alone, which lets the player slide along a
            // wall. With vx zero the x trial is just the old position, so d keeps the pressed
            // direction.
            if (!boxAt(Vector2(position.x + sx, position.y)).overlaps(other)) {
                position.x += sx;
                if (vx != 0.0f)
                    d = vx > 0.0f ? 0 : 1;
            } else if (!boxAt(Vector2(position.x, position.y + sy)).overlaps(other)) {
                position.y += sy;
                if (vy != 0.0f)
                    d = vy > 0.0f ? 0 : 1;
            } else {
                d = 3;
                vx = vy = 0.0f;
                break;
            }
        }
        vx -= sign(vx);
        vy -= sign(vy);
        // The camera moves two units per step against the player's one: walking outward, an offset
        // of 80 becomes 78.
        if (std::abs(position.x - scene->cameraPos.x) >= 80.0f)
            scene->cameraPos.x += 2.0f * sign(vx);
        if (std::abs(position.y - scene->cameraPos.y) >= 45.0f)
            scene->cameraPos.y += 2.0f * sign(vy);
    }

    // mLastTimeDirection keeps the last 0 or 1 through a stop, while mTurnDirection becomes 3, so
    // setting off again the same way still counts as a change.
    if (d == 3) {
        scene->mTimeDirection = 2;
    } else if (d != mTurnDirection) {
        scene->mLastTimeDirection = d;
        scene->mTimeDirection = d;
    }
    mTurnDirection = d;
    if (gEngine)
        gEngine->mTimeState = d;
}

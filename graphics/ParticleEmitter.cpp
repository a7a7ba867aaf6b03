/*
 * Emits particles as records, keeps them in memory and mirrors them in one vertex buffer that is
 * drawn as points. load makes the shader and the GL objects and has to succeed before emit, update
 * or draw do anything; warmUp then runs emissions ahead of time. update moves mClock forward or
 * back and calls emit when the spawn timer is full. emit appends records, or reuses dead ones at
 * the limit, and uploads what changed. Records are not rewritten as they age: the shader is given
 * mClock, and shownBoxes works out positions from birth time and velocity.
 */
#include "graphics/ParticleEmitter.h"

#include "core/Engine.h"
#include "core/Files.h"
#include "core/Heap.h"
#include "graphics/DrawRecord.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The number of floats an attribute takes and the byte of Particle where they start. A row with
// several components also reads the floats after the named field, so the field order of Particle
// matters: attribute 1 takes four from r, attribute 15 two from rotationSpeed.
struct AttributeLayout {
    GLint components;
    std::size_t offset;
};

// Attribute i of the particle shaders, in the record.
constexpr AttributeLayout kAttributes[16] = {
    {2, offsetof(Particle, x)},           {4, offsetof(Particle, r)},
    {1, offsetof(Particle, birthTime)},   {1, offsetof(Particle, velocityX)},
    {1, offsetof(Particle, velocityY)},   {1, offsetof(Particle, lifespan)},
    {1, offsetof(Particle, fadeInStart)}, {1, offsetof(Particle, fadeInDuration)},
    {1, offsetof(Particle, fadeOutStart)}, {1, offsetof(Particle, fadeOutDuration)},
    {1, offsetof(Particle, size)},        {1, offsetof(Particle, startSize)},
    {1, offsetof(Particle, startSizeDuration)}, {1, offsetof(Particle, endSize)},
    {1, offsetof(Particle, endSizeDuration)},   {2, offsetof(Particle, rotationSpeed)},
};

struct ShaderFiles {
    const char* vertex;
    const char* geometry;
};

// Types 1 and 3 swap the vertex shader but share the plain geometry shader; type 2 replaces both.
// Type 0 and unknown types get the plain pair.
ShaderFiles shaderFilesFor(std::int32_t particleType) {
    switch (particleType) {
    case 1: return {"./assets/shaders/particlePetal.vs", "./assets/shaders/particle.gs"};
    case 2: return {"./assets/shaders/particleAnimatedBubble.vs", "./assets/shaders/particleAnimatedBubble.gs"};
    case 3: return {"./assets/shaders/particleEmber.vs", "./assets/shaders/particle.gs"};
    default: return {"./assets/shaders/particle.vs", "./assets/shaders/particle.gs"};
    }
}

// min + u * (max(min, max) - min): a range whose max is below its min always gives min.
float drawIn(std::mt19937& random, float low, float high) {
    // With low 2 and high 6, u = 0.25 gives 3; with low 2 and high 1 the span is 0 and the result
    // is 2. A number is drawn in both cases, so an empty range does not shift the values that
    // follow.
    const float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    return low + u * (std::max(low, high) - low);
}

// Without an engine the step is 0, so the clock and the spawn timer stand still.
float scaledFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

std::mt19937 freshGenerator() {
    std::random_device device;
    return std::mt19937(device());
}

} // namespace

ParticleEmitter::ParticleEmitter(std::shared_ptr<Texture> particleTexture) : texture(std::move(particleTexture)) {}

// loaded is set at the very end of load, so when it is true both GL names exist.
ParticleEmitter::~ParticleEmitter() {
    if (loaded && graphicsReady()) {
        glDeleteBuffers(1, &mVertexBuffer);
        glDeleteVertexArrays(1, &mVertexArray);
    }
}

// The strings are the saved names and need not match the fields: minRotation and maxRotation are
// stored with a PE_ prefix.
const PropertyTable& ParticleEmitter::properties() {
    using E = ParticleEmitter;
    static const PropertyTable table = mergeProperties(Graphic::properties(), {
        propertyRow<&E::reflectX>("reflectX"),
        propertyRow<&E::reflectY>("reflectY"),
        propertyRow<&E::particleType>("particleType"),
        propertyRow<&E::offSetXRange>("offSetXRange"),
        propertyRow<&E::offSetYRange>("offSetYRange"),
        propertyRow<&E::minRotationSpeed>("minRotationSpeed"),
        propertyRow<&E::maxRotationSpeed>("maxRotationSpeed"),
        propertyRow<&E::minRotation>("PE_minRotation"),
        propertyRow<&E::maxRotation>("PE_maxRotation"),
        propertyRow<&E::warmUpTime>("warmUpTime"),
        propertyRow<&E::minVeloX>("minVeloX"),
        propertyRow<&E::maxVeloX>("maxVeloX"),
        propertyRow<&E::minVeloY>("minVeloY"),
        propertyRow<&E::maxVeloY>("maxVeloY"),
        propertyRow<&E::minLifespan>("minLifespan"),
        propertyRow<&E::maxLifespan>("maxLifespan"),
        propertyRow<&E::minStartFadeIn>("minStartFadeIn"),
        propertyRow<&E::maxStartFadeIn>("maxStartFadeIn"),
        propertyRow<&E::minFadeInDuration>("minFadeInDuration"),
        propertyRow<&E::maxFadeInDuration>("maxFadeInDuration"),
        propertyRow<&E::minStartFadeOut>("minStartFadeOut"),
        propertyRow<&E::maxStartFadeOut>("maxStartFadeOut"),
        propertyRow<&E::minFadeOutDuration>("minFadeOutDuration"),
        propertyRow<&E::maxFadeOutDuration>("maxFadeOutDuration"),
        propertyRow<&E::particlePerEmission>("particlePerEmission"),
        propertyRow<&E::minSize>("minSize"),
        propertyRow<&E::maxSize>("maxSize"),
        propertyRow<&E::minStartSize>("minStartSize"),
        propertyRow<&E::maxStartSize>("maxStartSize"),
        propertyRow<&E::minStartSizeDuration>("minStartSizeDuration"),
        propertyRow<&E::maxStartSizeDuration>("maxStartSizeDuration"),
        propertyRow<&E::minEndSize>("minEndSize"),
        propertyRow<&E::maxEndSize>("maxEndSize"),
        propertyRow<&E::minEndSizeDuration>("minEndSizeDuration"),
        propertyRow<&E::maxEndSizeDuration>("maxEndSizeDuration"),
        propertyRow<&E::spawnInterval>("spawnInterval"),
        propertyRow<&E::maxParticleCount>("maxParticleCount"),
        resourceRow<&E::texture>("texture", PropertyKindTexture),
        resourceRow<&E::shader>("shader", PropertyKindShader),
    });
    return table;
}

// Starting with a full timer makes the first update after loading emit at once instead of waiting
// one interval.
void ParticleEmitter::postLoad() {
    setMaxParticleCount(maxParticleCount);
    mSpawnTimer = spawnInterval;
}

// An early return leaves loaded false and comes before any GL object is made, so a later call
// starts over. Settings such as particleType and spawnInterval have to be in place before this
// runs, because the shader files and warm-up steps are chosen here.
void ParticleEmitter::load() {
    if (loaded)
        return;
    const ShaderFiles files = shaderFilesFor(particleType);
    shader = std::make_shared<Shader>(files.vertex, "./assets/shaders/particle.fs", files.geometry);
    if (!texture || !shader) {
        std::fprintf(stderr, "Fail to Load, mesh/texture/shader is nullptr\n");
        return;
    }
    if (!texture->load()) {
        std::fprintf(stderr, "Texture fail to load\n");
        return;
    }
    if (!shader->load()) {
        std::fprintf(stderr, "Shader fail to load\n");
        return;
    }
    // A warmUpTime of 10 with a spawnInterval of 0.5 gives 20 steps, and a limit of 8 would then
    // rise to 20, one particle per step. An interval of 0 means no warm-up, which avoids the
    // division.
    mWarmUpSteps = spawnInterval != 0.0f ? warmUpTime / spawnInterval : 0.0f;
    maxParticleCount = std::max(maxParticleCount, static_cast<std::uint32_t>(mWarmUpSteps));
    try {
        particles.reserve(maxParticleCount);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Memory not enough, unable to load ParticleEmitter\n");
        return;
    } catch (...) {
        std::fprintf(stderr, "Particle memory allocation fail due to unknown error\n");
    }

    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    // One buffer with every attribute at its field's offset: the shaders see each attribute
    // exactly as from a buffer of its own.
    glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // Reserves storage without contents; uploadRecords fills it piece by piece and cannot make it
    // larger.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxParticleCount * sizeof(Particle)), nullptr,
                 GL_DYNAMIC_DRAW);
    for (GLuint i = 0; i < 16; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, kAttributes[i].components, GL_FLOAT, GL_FALSE, sizeof(Particle),
                              reinterpret_cast<const void*>(kAttributes[i].offset));
        // The array is still bound, so it stores the attributes as disabled; drawPoints has to
        // enable them around its draw call. The pointers and their buffer stay stored in the
        // array.
        glDisableVertexAttribArray(i);
    }
    glBindVertexArray(0);
    if (gLastBoundMesh)
        glBindVertexArray(gLastBoundMesh->vertexArray);
    loaded = true;
}

// Lasts until the next update if the emitter's owner is in a scene, since update then takes the
// scene's direction.
void ParticleEmitter::setDirection(std::int32_t newDirection) {
    if (loaded)
        mDirection = newDirection;
}

void ParticleEmitter::update() {
    if (!loaded)
        return;
    const float dt = scaledFrameTime();
    if (mOwner) {
        if (const Scene* scene = mOwner->scene)
            mDirection = scene->mLastTimeDirection;
    }
    // Direction 0 plays forward and 1 plays back. Outside a rewind, mFurthestClock follows the
    // highest time reached, which tells new time from time played again.
    if (mDirection == 0) {
        mClock += dt;
        if (!rewinding) {
            if (mClock > mFurthestClock)
                mFurthestClock = mClock;
            else if (mClock == mFurthestClock)
                mFurthestClock += dt;
        } else if (mClock >= mLastFadeOutDuration + mFurthestClock + mLastFadeOutStart) {
            // Undoes one backward wrap. With a furthest clock of 10, a fade-out start of 2 and a
            // duration of 1, the clock returns to 0 at 13. After two backward wraps it takes two
            // of these before rewinding ends and the spawn timer runs again.
            mWrapCount -= 1;
            mClock = 0.0f;
            if (mWrapCount == 0)
                rewinding = false;
        }
    } else if (mDirection == 1) {
        mClock -= dt;
        // Near the start, backward play jumps to the end of the last emission's fade-out, so it
        // continues with the particles already held. A last emission at 10 with fade-out start 2
        // and duration 1 puts the clock at 13.
        if (mClock <= spawnInterval) {
            mWrapCount += 1;
            rewinding = true;
            mClock = mLastFadeOutDuration + mLastEmissionTime + mLastFadeOutStart;
        }
    }
    if (particlePerEmission == 0)
        return;
    // Time played again does not fill the timer: with a furthest clock of 10 and the clock set
    // back to 7, nothing is added until the clock has caught up. The particles of that stretch
    // already exist.
    if (mDirection == 0 && !rewinding && mClock >= mFurthestClock)
        mSpawnTimer += dt;
    // At most one emission per update, however long the frame was; time beyond the interval is not
    // carried over.
    if (mSpawnTimer >= spawnInterval) {
        emit(particlePerEmission);
        mSpawnTimer = 0.0f;
    }
}

// The owner's position goes into the record at birth, so moving the owner later does not carry
// live particles along. An offSetXRange of 3 with u = 0.25 shifts x by -3 + 1.5 = -1.5. A negative
// range of -3 always shifts by +3, because drawIn then returns 0.
Vector2 ParticleEmitter::spawnPoint(std::mt19937& random) const {
    Vector2 point = position;
    if (mOwner)
        point += mOwner->position;
    // Drawn once per emission: every particle of one emission shares the point.
    if (offSetXRange != 0.0f)
        point.x += -offSetXRange + drawIn(random, 0.0f, 2.0f * offSetXRange);
    if (offSetYRange != 0.0f)
        point.y += -offSetYRange + drawIn(random, 0.0f, 2.0f * offSetYRange);
    return point;
}

// Works in one of two ways: at the limit it revives dead particles, below it it appends. One call
// does not mix them: with 95 of 100 records and a request for 10, five are appended and the other
// five are dropped.
void ParticleEmitter::emit(std::uint32_t count) {
    if (!loaded)
        return;
    std::mt19937 random = freshGenerator();
    const Vector2 spawn = spawnPoint(random);
    if (particles.size() >= maxParticleCount) {
        // Full: dead particles are born again in place, up to the request.
        for (std::size_t i = 0; i < particles.size() && count > 0; ++i) {
            Particle& p = particles[i];
            // Still alive, so its record is kept. A particle born at 4 with lifespan 3 can be
            // reused from clock 7 on. If too few are dead, the rest of the request is dropped.
            if (mClock < p.birthTime + p.lifespan)
                continue;
            drawFadeOut(random);
            drawParticle(random, p);
            p.x = spawn.x;
            p.y = spawn.y;
            p.birthTime = mClock;
            uploadRecords(i, 1);
            mLastEmissionTime = mClock;
            --count;
        }
        return;
    }
    // The vertex buffer holds maxParticleCount records; appending past that wrote beyond it.
    const std::size_t first = particles.size();
    // Cannot wrap below zero, because the branch above has returned when the list is at the limit.
    const std::size_t room = maxParticleCount - first;
    const std::size_t wanted = std::min<std::size_t>(count, room);
    for (std::size_t n = 0; n < wanted; ++n) {
        drawFadeOut(random);
        void* block = allocateParticle();
        if (!block)
            break;
        Particle p;
        drawParticle(random, p);
        p.x = spawn.x;
        p.y = spawn.y;
        p.birthTime = mClock;
        // The block is a temporary: the vector stores its own copy of the record, and the block is
        // freed within the same pass.
        std::memcpy(block, &p, sizeof(Particle));
        particles.push_back(*static_cast<const Particle*>(block));
        privateHeapFree(block);
    }
    // Records appended before a failed block are uploaded too, so the draw never reads a
    // record the buffer lacks.
    uploadRecords(first, particles.size() - first);
    mLastEmissionTime = mClock;
}

// Kept in members because update needs the latest pair to place its wrap points. Has to run before
// drawParticle, which copies the pair into the record.
void ParticleEmitter::drawFadeOut(std::mt19937& random) {
    mLastFadeOutStart = drawIn(random, minStartFadeOut, maxStartFadeOut);
    mLastFadeOutDuration = drawIn(random, minFadeOutDuration, maxFadeOutDuration);
}

// Leaves the position and birthTime to emit, which sets them after this call.
void ParticleEmitter::drawParticle(std::mt19937& random, Particle& p) const {
    // In this order, after the fade-out pair, for new and reborn particles alike.
    p.velocityX = drawIn(random, minVeloX, maxVeloX);
    p.velocityY = drawIn(random, minVeloY, maxVeloY);
    p.lifespan = drawIn(random, minLifespan, maxLifespan);
    p.fadeInStart = drawIn(random, minStartFadeIn, maxStartFadeIn);
    p.fadeInDuration = drawIn(random, minFadeInDuration, maxFadeInDuration);
    p.fadeOutStart = mLastFadeOutStart;
    p.fadeOutDuration = mLastFadeOutDuration;
    p.size = drawIn(random, minSize, maxSize);
    p.startSize = drawIn(random, minStartSize, maxStartSize);
    p.startSizeDuration = drawIn(random, minStartSizeDuration, maxStartSizeDuration);
    p.endSize = drawIn(random, minEndSize, maxEndSize);
    p.endSizeDuration = drawIn(random, minEndSizeDuration, maxEndSizeDuration);
    p.initialRotation = drawIn(random, minRotation, maxRotation);
    p.rotationSpeed = drawIn(random, minRotationSpeed, maxRotationSpeed);
}

// Record i in memory is record i in the buffer, so first serves as the index for both. The early
// return also matters when nothing was appended: first then equals particles.size() and
// particles[first] would be out of range.
void ParticleEmitter::uploadRecords(std::size_t first, std::size_t count) const {
    if (count == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Particle)),
                    static_cast<GLsizeiptr>(count * sizeof(Particle)), &particles[first]);
}

// Has to follow load, which sets the step count and without which emit does nothing. From clock 0
// with an interval of 0.5, three steps give births at 0, 0.5 and 1 and end at 1.5. A fractional
// count rounds up: 2.5 steps run three times. The count is used up, so a second call emits
// nothing.
void ParticleEmitter::warmUp() {
    while (mWarmUpSteps > 0.0f) {
        emit(particlePerEmission);
        mClock += spawnInterval;
        mWarmUpSteps -= 1.0f;
    }
    // Marks the warm-up as time already played, so moving back into it and forward again does not
    // emit a second time.
    mFurthestClock = mClock;
}

// Before load this just stores the number, up or down. Afterwards the limit can grow but not
// shrink, as live records may already fill the buffer.
void ParticleEmitter::setMaxParticleCount(std::uint32_t count) {
    if (!loaded) {
        maxParticleCount = count;
        return;
    }
    if (count <= maxParticleCount)
        return;
    try {
        // Memory is reserved before the buffer is touched, so running out of it leaves the old
        // buffer and limit in force.
        particles.reserve(count);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Memory not enough, max size unable to increase\n");
        return;
    } catch (...) {
        std::fprintf(stderr, "Particle memory allocation fail due to unknown error\n");
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // New storage discards the old contents, which is why the existing records are sent again
    // below. The buffer keeps its name, so the vertex array's pointers still hold.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Particle)), nullptr, GL_DYNAMIC_DRAW);
    maxParticleCount = count;
    uploadRecords(0, particles.size());
}

void ParticleEmitter::draw() {
    if (!loaded)
        return;
    // New in every frame the clock moves: never keyed, but told where it draws.
    drawThroughRecord([this](DrawRecord& record) { record.add(nullptr, shownBoxes(record.viewport())); },
                      [this] { drawPoints(); });
}

// An empty result means the places are not known, while a single zero box means that nothing
// shows. The matrix has to be built as in drawPoints, or the boxes would not cover the pixels
// drawn.
std::vector<PixelBox> ParticleEmitter::shownBoxes(const PixelBox& viewport) const {
    // Only the plain particles fly straight from their records; the others' paths are the shaders'.
    if (particleType != 0)
        return {};
    const View view = currentView();
    const Vector2 scaled{reflectX ? -scale.x : scale.x, reflectY ? -scale.y : scale.y};
    const Matrix3 m = composeTransform(position - view.cameraPosition, view.zoom, scaled, Vector2{}, 1.0f, 0.0f);
    std::vector<PixelBox> boxes;
    for (const Particle& p : particles) {
        // Age is negative when the clock has been wound back to before the birth; such a particle
        // is skipped like one past its lifespan.
        const float age = mClock - p.birthTime;
        if (!(age >= 0.0f && age <= p.lifespan))
            continue;
        // Turned by any angle, a quad of the largest size it grows to.
        const float reach = 0.75f * std::max({std::fabs(p.size), std::fabs(p.startSize), std::fabs(p.endSize)});
        // A largest size of 8 gives a reach of 6. Born at x = 10 with velocityX 5, the particle is
        // at 20 at age 2, so its box spans 14 to 26 before the transform.
        const float x = p.x + p.velocityX * age, y = p.y + p.velocityY * age;
        TransformedSpan through;
        for (const Vector2 corner : {Vector2{x - reach, y - reach}, Vector2{x + reach, y + reach},
                                     Vector2{x - reach, y + reach}, Vector2{x + reach, y - reach}})
            through.add(m, corner);
        const PixelBox box = clipSpanToPixels(through.left, through.bottom, through.right, through.top, viewport, 2);
        if (box[2] > 0)
            boxes.push_back(box);
    }
    if (boxes.empty())
        return {PixelBox{0, 0, 0, 0}};
    mergeOverlappingBoxes(boxes);
    return boxes;
}

// The owner's position is not added, because the records have held it since birth. The shader is
// made current first, so the values set below reach it.
void ParticleEmitter::drawPoints() {
    const View view = currentView();
    const Vector2 at = position - view.cameraPosition;
    shader->use();
    bindTextureUnit0(texture.get());
    const Vector2 scaled{reflectX ? -scale.x : scale.x, reflectY ? -scale.y : scale.y};
    shader->setMatrix(composeTransform(at, view.zoom, scaled, Vector2{}, 1.0f, 0.0f));
    shader->setTime(mClock);
    shader->setVector4("color", color);
    // Bound without changing gLastBoundMesh, so the last line has to restore that mesh's array or
    // its next draw would skip the bind and use this one.
    glBindVertexArray(mVertexArray);
    for (GLuint i = 0; i < 16; ++i)
        glEnableVertexAttribArray(i);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particles.size()));
    for (GLuint i = 0; i < 16; ++i)
        glDisableVertexAttribArray(i);
    glBindVertexArray(gLastBoundMesh ? gLastBoundMesh->vertexArray : 0);
}

// Draws a marker quad in place of the particles. As the quad does not come from the records, the
// owner's position is added here.
void ParticleEmitter::drawOutlineQuad(float factor, const Vector4& colour, const std::shared_ptr<Shader>& outlineShader) {
    if (!outlineShader)
        return;
    const View view = currentView();
    Vector2 at = position - view.cameraPosition;
    if (mOwner)
        at += mOwner->position;
    outlineShader->use();
    outlineShader->setVector4("color", colour);
    outlineShader->setVector2("texCoordMin", Vector2{0.0f, 0.0f});
    outlineShader->setVector2("texCoordMax", Vector2{1.0f, 1.0f});
    if (mOwner) {
        // An owner's mOutlineSize of 3 gives 3 for the outline and 6 for the editor highlight.
        // Without an owner the shader keeps the size it had.
        const float size = mOwner->mOutlineSize * factor;
        outlineShader->setOutlineSize(size, size);
    }
    // The marker has a fixed size, whatever scale is; the reflect flags change just the signs.
    const Vector2 scaled{reflectX ? -60.0f : 60.0f, reflectY ? -60.0f : 60.0f};
    outlineShader->setMatrix(composeTransform(at, view.zoom, scaled, Vector2{}, 1.0f, 0.0f));
    SquareMesh->draw();
    // Makes the particle shader current again in place of the outline shader; before load there
    // may be none.
    if (shader)
        shader->use();
}

void ParticleEmitter::drawOutline() {
    drawOutlineQuad(1.0f, Vector4{0.0f, 1.0f, 0.0f, 1.0f}, debugShader);
}

// A null colour means no highlight, and a missing editorShader also draws nothing.
void ParticleEmitter::drawEditorHighlight(const Vector4* colour) {
    if (colour)
        drawOutlineQuad(2.0f, *colour, editorShader);
}

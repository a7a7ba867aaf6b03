// A Graphic that emits textured particles and draws them all with one point draw, which the
// particle geometry shaders expand into quads. The CPU never moves a particle: each record holds
// its birth time and the random values it was born with, and the shaders work out where it is
// from the emitter's clock. The clock follows the owner's scene forward and backward, so the
// particles rewind with the level. New particles are born only at the forward frontier.
#pragma once
#include "graphics/DrawRecord.h"
#include "graphics/Graphic.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class Shader;
class Texture;

// One vertex of the point draw; attribute i of the particle shaders is field group i.
struct Particle {
    float x = 0.0f, y = 0.0f;                           // 0: spawn point
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;       // 1
    float birthTime = 0.0f;                             // 2
    float velocityX = 0.0f;                             // 3
    float velocityY = 0.0f;                             // 4
    float lifespan = 0.0f;                              // 5
    float fadeInStart = 0.0f;                           // 6
    float fadeInDuration = 0.0f;                        // 7
    float fadeOutStart = 0.0f;                          // 8
    float fadeOutDuration = 0.0f;                       // 9
    float size = 0.0f;                                  // 10
    float startSize = 0.0f;                             // 11
    float startSizeDuration = 0.0f;                     // 12
    float endSize = 0.0f;                               // 13
    float endSizeDuration = 0.0f;                       // 14
    float rotationSpeed = 0.0f, initialRotation = 0.0f; // 15
};
static_assert(sizeof(Particle) == 84, "a particle record is 84 bytes");

class ParticleEmitter : public Graphic {
public:
    static constexpr const char* kClassName = "ParticleEmitter";

    explicit ParticleEmitter(std::shared_ptr<Texture> texture = nullptr);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ParticleEmitter(); }
    void postLoad() override;
    const char* className() const override { return kClassName; }

    // Makes its own shader for particleType, then the storage and the vertex buffer.
    void load() override;
    void update() override;
    void draw() override;
    // The editor's view of emitters belongs to the editor scene.
    void render() override {}
    void drawOutline() override;
    void drawEditorHighlight(const Vector4* colour) override;

    // Pre-emits warmUpTime / spawnInterval emissions, once.
    void warmUp();
    // Appends up to the free room; with the storage full, dead particles are reborn instead.
    void emit(std::uint32_t count);
    // Before the load any value; after it only growth.
    void setMaxParticleCount(std::uint32_t count);
    void setTexture(std::shared_ptr<Texture> newTexture) { texture = std::move(newTexture); }
    // 0 forward, 1 backward; an owner in a scene overrides it at every update.
    void setDirection(std::int32_t newDirection);

    std::uint32_t particleCount() const { return static_cast<std::uint32_t>(particles.size()); }
    const std::vector<Particle>& records() const { return particles; }
    float clock() const { return mClock; }
    float furthestClock() const { return mFurthestClock; }
    bool isLoaded() const { return loaded; }
    bool isRewinding() const { return rewinding; }
    std::int32_t wrapCount() const { return mWrapCount; }

    // Emission ranges [min, max(min, max)]; times in clock seconds, sizes in units.
    float minVeloX = -50.0f, maxVeloX = 50.0f;
    float minVeloY = -50.0f, maxVeloY = 50.0f;
    float minLifespan = 15.0f, maxLifespan = 15.0f;
    float minStartFadeIn = 1.0f, maxStartFadeIn = 1.0f;
    float minFadeInDuration = 1.0f, maxFadeInDuration = 1.0f;
    float minStartFadeOut = 10.0f, maxStartFadeOut = 10.0f;
    float minFadeOutDuration = 5.0f, maxFadeOutDuration = 5.0f;
    float minSize = 20.0f, maxSize = 20.0f;
    float minStartSize = 2.0f, maxStartSize = 3.0f;
    float minStartSizeDuration = 0.0f, maxStartSizeDuration = 3.0f;
    float minEndSize = 10.0f, maxEndSize = 15.0f;
    float minEndSizeDuration = 5.0f, maxEndSizeDuration = 5.0f;
    float minRotation = 0.0f, maxRotation = 0.0f;        // initial rotation
    float minRotationSpeed = 0.0f, maxRotationSpeed = 0.0f;
    std::uint32_t particlePerEmission = 3;
    float spawnInterval = 2.0f;
    float offSetXRange = 0.0f;
    float offSetYRange = 0.0f;
    float warmUpTime = 40.0f;
    bool reflectX = false;
    bool reflectY = false;
    std::uint32_t maxParticleCount = 1000;
    std::int32_t particleType = 0;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Shader> shader;

private:
    // The point draw itself (a frame's draw record sees draw).
    void drawPoints();
    // The window pixels the shown particles may write (one empty box: none; no box: anywhere).
    std::vector<PixelBox> shownBoxes(const PixelBox& viewport) const;
    void uploadRecords(std::size_t first, std::size_t count) const;
    Vector2 spawnPoint(std::mt19937& random) const;
    // The emitter's last fade-out start and duration, drawn anew for the next particle.
    void drawFadeOut(std::mt19937& random);
    // Every random value of a particle but its spawn point and birth time.
    void drawParticle(std::mt19937& random, Particle& p) const;
    void drawOutlineQuad(float factor, const Vector4& colour, const std::shared_ptr<Shader>& outlineShader);

    bool loaded = false;
    std::vector<Particle> particles;
    float mSpawnTimer = 0.0f;
    std::int32_t mDirection = 0;     // 0 forward, 1 backward, others idle
    float mClock = 0.0f;
    float mFurthestClock = 0.0f;
    bool rewinding = false;
    std::int32_t mWrapCount = 0;
    float mWarmUpSteps = 0.0f;
    float mLastEmissionTime = 0.0f;
    float mLastFadeOutStart = 0.0f;
    float mLastFadeOutDuration = 0.0f;
    std::uint32_t mVertexArray = 0;
    std::uint32_t mVertexBuffer = 0;
};

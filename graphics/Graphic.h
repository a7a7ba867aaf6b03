// The drawable component an Entity owns: updated and drawn every frame, outlined for debugging,
// highlighted in the editor, loaded with its owner. Sprite, AnimatedSprite and ParticleEmitter
// build on it. Positions are in the 1280 x 720 virtual screen, y up; scale is the half-size.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"
#include "data/Serializable.h"

#include <cstdint>

class DrawKey;
class Entity;

class Graphic : public Serializable, public Observer, public Announcer {
public:
    Graphic() = default;
    ~Graphic() override = default;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return nullptr; }

    // Once per frame: an animation's clock, a particle emitter's particles.
    virtual void update() = 0;
    virtual void draw() = 0;
    // The editor's draw.
    virtual void render() { draw(); }
    // The debug outline; needs an owner.
    virtual void drawOutline() = 0;
    // The editor's selection highlight, in `colour` or, with none, the graphic's own colour.
    virtual void drawEditorHighlight(const Vector4* colour) = 0;
    // Loads the GL resources.
    virtual void load() {}
    // Adds everything the next draw's pixels depend on (the camera included) and answers true;
    // false for a graphic whose pixels change by themselves (particles, text).
    virtual bool appendDrawKey(DrawKey& key) const {
        static_cast<void>(key);
        return false;
    }

    Entity* mOwner = nullptr;     // its position is added when drawing
    std::int32_t mTimeFlag = 0;   // 0 forward, 1 backward, 3 hold (time-driven sprites)
    Vector2 scale{1.0f, 1.0f};
    Vector2 position;             // offset from the owner, or absolute without one
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 origin;               // pivot in scaled units
    bool mScreenSpace = false;    // ignores the camera and is never culled

protected:
    // The camera that applies to this graphic: the current scene's, none in screen space.
    struct View {
        Vector2 cameraPosition;
        float zoom = 1.0f;
    };
    View currentView() const;
};

// The span of points taken through a transform (left and bottom the least x and y).
struct TransformedSpan {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    void add(const Matrix3& m, Vector2 p) {
        const float x = m.m[0] * p.x + m.m[3] * p.y + m.m[6];
        const float y = m.m[1] * p.x + m.m[4] * p.y + m.m[7];
        left = x < left ? x : left;
        right = x > right ? x : right;
        bottom = y < bottom ? y : bottom;
        top = y > top ? y : top;
    }
};

// V x P x T x R x O x S for column vectors: scale (signs mirror), shift by -origin, rotate by
// (cosine, sine), place at `translation`, project the virtual screen onto -1..1, then zoom.
Matrix3 composeTransform(Vector2 translation, float zoom, Vector2 scaled, Vector2 origin, float cosine, float sine);

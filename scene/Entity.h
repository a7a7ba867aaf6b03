// Base of every object that lives in a scene: level objects, scenery, the in-game windows and
// the tools' objects. It carries what the scene needs to keep, draw, step and pick it
// (position, cell, layer, flags, tags, graphic, collision mask, history) and a fixed set of
// hooks with empty or minimal defaults. Scenes hold entities by plain pointer and never delete
// them; whoever deletes an entity removes it from its scene and unsubscribes it first.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"
#include "data/Serializable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BufferList;
class DrawKey;
class CollisionMask;
class Graphic;
class Scene;

class Entity : public Announcer, public Observer, public Serializable {
public:
    static constexpr const char* kClassName = "Entity";

    Entity();
    // Deletes the graphic, the collision mask and the history.
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // "id", "position", "gridPos", "isVisible", "isCollidable", "isQuillrun", "graphic",
    // "collisionMask", "layer", "dynamicLayer", then twenty "_SEPARATOR_" rows.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    // A new default object of the same class, owned by the caller.
    Entity* clone() const override;
    const char* className() const override;
    // Makes the entity the owner of its graphic and collision mask.
    void postLoad() override;

    // Hooks, called by the scene (see Scene::addEntity, removeEntity, enter, exit, update).
    virtual void initialize() {}
    virtual void registerWithScene() {}
    virtual void unregisterFromScene() {}
    virtual void start() {}
    virtual void lateStart() {}
    virtual void stop() {}
    // Updates the collision mask's bounds when it has a shape.
    virtual void update();
    virtual void afterStep() {}
    virtual void loadGraphics();
    // The graphic, when visible.
    virtual void draw();
    // Whether draw, as the first draw of a frame, writes every pixel of the viewport the frame
    // would have cleared (so the frame need not clear first).
    virtual bool drawsWholeScreen() const { return false; }
    // A kept picture of the level's still board takes draw as keptParts() draws, back to front
    // (drawPart). For each: Still, with everything its pixels depend on added to `key`;
    // Drifting, moving every frame; No, drawn anew every frame. The defaults answer for the
    // graphic as one part; a class whose draw does more answers for that.
    enum class KeptDraw { No, Still, Drifting };
    virtual std::size_t keptParts() const { return 1; }
    virtual KeptDraw keptDraw(DrawKey& key, std::size_t part) const;
    // The window pixels (left, bottom, width, height) a part may write, within `viewport`; a
    // width of 0 when it writes none; false when it cannot tell. `narrow`: only where its
    // picture shows (read back from the texture once), for what is redrawn every frame.
    virtual bool drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t part,
                            bool narrow) const;
    virtual void drawPart(std::size_t part) {
        static_cast<void>(part);
        draw();
    }
    // The graphic whatever the visibility (the editor's view).
    virtual void drawInEditor();
    // The graphic's outline, then the collision mask's debug shape.
    virtual void drawDebug();
    // Whether a move into or through this entity is allowed.
    virtual bool tryMove(Vector2 direction);
    virtual void stepForward() { mHandledThisTurn = true; }
    virtual void stepBackward() { mHandledThisTurn = true; }
    // In a scene: moves the entity to the end of the new layer's bucket, clamped to maxLayer.
    virtual void setLayer(std::uint32_t value);
    virtual void setAuxVectorA(Vector3 value) { mAuxVector = value; }
    virtual void setAuxVectorB(Vector3 value) { mAuxVector = value; }
    virtual void setAuxVectorC(Vector3 value) { mAuxVector = value; }

    // Attaches a graphic (may be null) drawn in world space; the previous one is deleted.
    void setGraphic(Graphic* newGraphic);
    // Detaches the graphic and hands it to the caller, who then owns it.
    Graphic* takeGraphic();
    // Erases every copy of the tag.
    void removeTag(const std::string& tag);
    void addTag(const std::string& tag) { tags.push_back(tag); }

    Vector2 position;
    Vector2 mTargetPosition;     // where a gliding entity is heading
    Vector2 gridPos;             // (column, row), written by the grid
    std::int32_t mSeparator = 0; // storage of the "_SEPARATOR_" rows
    Vector3 mAuxVector;
    std::int32_t mTurnDirection = 2;  // 0 forward, 1 backward, 2 idle
    std::uint32_t layer = 0;     // higher layers are drawn first, so 0 is in front
    bool isVisible = true;
    bool isCollidable = true;
    bool isQuillrun = true;      // takes part in time (joins the scene's timed list)
    bool mHandledThisTurn = false;
    bool dynamicLayer = false;   // grid entities derive the layer from their row
    float mOutlineSize = 0.01f;
    std::vector<std::string> tags;
    Graphic* graphic = nullptr;              // owned
    CollisionMask* collisionMask = nullptr;  // owned
    Scene* scene = nullptr;                  // not owned
    BufferList* mEntityBuffer = nullptr;     // owned history, made by the kinds that keep one
    bool mEditorLocked = false;              // not stored; only the editor uses it
};

// True when the list holds exactly this tag (whole string, case-sensitive).
bool hasTag(const std::string& tag, const std::vector<std::string>& tags);

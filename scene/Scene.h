// Base of every scene: the level scene, the front-end scenes, the editor and the test scene.
// A scene keeps plain-pointer lists of the entities placed in it (it owns none), indexes them
// by layer and tag, applies add and remove requests at once or at the start of its next
// update, fans the frame's update, time steps and drawing out to them, and carries the camera
// and the level's time direction. The engine calls load once, enter and exit at switches, and
// update and render every frame while the scene is current.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"
#include "data/DataElement.h"
#include "data/Serializable.h"
#include "graphics/PictureSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DrawRecord;
class Entity;
class Grid;
class KeptBoard;

class Scene : public Observer, public Announcer, public Serializable {
public:
    static constexpr const char* kClassName = "Scene";

    Scene();
    // Frees the scene's own storage; deletes no entity.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // "maxLayer", "showCursor", "cameraPos", "cameraZoom", "entityContainer".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    // A new default plain Scene, owned by the caller; scene classes without their own inherit it.
    Scene* clone() const override;
    const char* className() const override;
    // Re-adds the entities the reader put into the entity list, through the virtual addEntity.
    void postLoad() override;
    void rememberSource(const DataElement& element) override;

    virtual void initialize() {}
    virtual void postInitialize() {}
    // Loads the graphics of every entity.
    virtual void load();
    // Empties every list, queue and index without calling any entity hook.
    virtual void clear();
    // Starts every entity, then every entity waiting in the add queue.
    virtual void enter();
    // Stops every entity, then every entity waiting in the add queue.
    virtual void exit();
    virtual void lateStart();
    // One step of every timed entity not yet handled this turn; then the direction goes idle.
    virtual void stepForward();
    virtual void stepBackward();
    // Queues, afterStep and graphic update of timed entities, the requested step, then every
    // entity's update.
    virtual void update();
    // Buckets from maxLayer down to 0 (layer 0 in front), then the debug walk.
    virtual void render();
    // The entity render draws first (none when nothing is drawn), and whether it fills the screen.
    Entity* firstDrawnEntity() const;
    bool firstDrawCoversScreen() const;
    // The first entity, in list order, whose collision mask holds the pointer.
    virtual Entity* getEntityUnderMouse();
    // The base scene has no cells: one null entry, whatever the cell.
    virtual std::vector<Entity*> getEntitiesAt(Vector2 cell);
    // Removes the last entity until none is left.
    virtual void removeAllEntities();
    // Immediate: hooks (initialize, registerWithScene, start when current), then the lists.
    virtual void addEntity(Entity* entity);
    // Immediate: out of the lists, then unregisterFromScene, stop when current; not deleted.
    virtual void removeEntity(Entity* entity);

    // Escape while the scene is current and the game is not paused: first an open hint window
    // closes (true when one did), else the game pauses when the scene allows it. Only a level
    // has either, so the engine need not know the level's class.
    virtual bool closeHintWindow() { return false; }
    virtual bool allowsEscapePause() const { return false; }

    // The scene's grid when it has one (grid entities ask it for their cells).
    virtual Grid* getGrid() { return nullptr; }
    // The entities a grid entity's cell query looks through (the level's per-frame copy).
    virtual const std::vector<Entity*>& getFrameEntities() const { return mFrameEntitiesNone; }

    // Applies the add queue, then empties it; the same for the remove queue.
    void flushPendingAdds();
    void flushPendingRemoves();
    // Appends the entities indexed under each tag in turn; stops at the first tag without a list.
    void getEntitiesWithTags(const std::vector<std::string>& tagList, std::vector<Entity*>& out) const;
    // True when this scene is the engine's current scene.
    bool isCurrent() const;

    Vector2 cameraPos;
    float cameraZoom = 1.0f;
    std::int32_t mTimeDirection = 2;      // 0 forward, 1 backward requested; anything else none
    std::int32_t mLastTimeDirection = 0;  // the last direction a move requested
    std::vector<Entity*> mEntities;       // every entity, in the order added
    std::vector<Entity*> mTimedEntities;  // those with isQuillrun set when added
    std::vector<Entity*> mEntitiesToAdd;
    std::vector<Entity*> mEntitiesToRemove;
    std::map<std::string, std::vector<Entity*>> mTagIndex;     // tags held when added
    std::map<std::uint32_t, std::vector<Entity*>> mLayerIndex;  // draw buckets by layer
    std::uint32_t maxLayer = 100;         // highest layer drawn
    bool showCursor = false;              // stored only
    std::string mName;
    std::string mSourcePath;
    DataElement mSourceElement;           // the element the scene was read from
    std::string mPortalSoundName;         // the level's portal sound file
    // While set, entities added to the current scene are not started: a caller that adds a whole
    // level at once starts them afterwards in list order, as entering does.
    bool mHoldStarts = false;
    // The engine keeps the scene's frame and draws it again only where it changed (KeptScreen).
    bool mKeepsScreen = false;
    // The pictures the scene asked the caches for while it was made and while current. The
    // engine lets them go when the scene is left, if the set says so, and switches back to the
    // scene once they are up again.
    PictureSet mPictures;

private:
    // This frame's draws into the record being made or replayed, part by part.
    void drawIntoRecord(DrawRecord& record);
    // The base step: `step` on every timed entity not yet handled this turn, then idle.
    void stepTimedEntities(void (Entity::*step)());

    static const std::vector<Entity*> mFrameEntitiesNone;
    std::vector<Entity*> mDrawn;             // this frame's draws, back to front
    std::unique_ptr<KeptBoard> mKeptBoard;   // the still board's pixels, while current
    // Entities the scene's enter started while they waited in the add queue; applying the
    // queue does not start them again.
    std::vector<Entity*> mStartedWhileQueued;
};

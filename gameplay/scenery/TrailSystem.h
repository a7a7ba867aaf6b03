// The trail of one box or pressure plate: what a step backward would undo, drawn from the
// owner's history. Box mode lays path pieces back along the cells the box was pushed from
// (through portals), puts an arrow in the cell it came from last and counts the turns it has
// stood still since (the box draws its idle ring from that count). Plate mode stacks one ring
// per turn since the plate was first stepped on and starts and stops the plate's ring sounds.
// Its owner makes it in its start, sets it up and queues it in the scene's add queue; the
// level rebuilds it at every step (it joins mTrails) and the owner's EventTurnEnded (after the
// owner's undo) rebuilds it too. It reads the history and never changes it.
#pragma once
#include "gameplay/scenery/TrailConfig.h"
#include "scene/GridEntity.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class BufferList;
class GridScene;
class Trail;

enum TrailMode : std::int32_t {
    TrailModeBox = 0,
    TrailModePlate = 1,
};

class TrailSystem : public GridEntity {
public:
    static constexpr const char* kClassName = "TrailSystem";

    TrailSystem();
    // Releases as stop does.
    ~TrailSystem() override;

    const char* className() const override { return kClassName; }

    // Box mode, once (later calls answer true at once): settings from the "Trail_*" tunables,
    // the arrow (queued in the scene) and the ring; listens to the owner's EventTurnEnded and
    // joins the scene's mTrails. Always true.
    bool setupForBox(GridEntity* owner, GridScene* level, BufferList* history);
    // Plate mode, once, from the plate's trail settings. Always true.
    bool setupForPlate(const std::string& spriteName, Vector4 color, Vector4 steppedColor, Vector2 originalScale,
                       Vector2 offsetScale, Vector2 platePosition, Vector2 offsetPos, Vector2 steppedOffsetPos,
                       float visibleNum, GridEntity* owner, GridScene* level, BufferList* history);

    // Releases: leaves the owner's events, takes its pieces and arrow out of the scene and
    // deletes them with the ring and the settings. The trail is never set up again.
    void stop() override;
    // Both rebuild from the history, which already shows the step.
    void stepForward() override;
    void stepBackward() override;
    void onOwnerTurnEnded(Event event);

    void rebuildBoxTrail();
    void rebuildPlateTrail();
    void hideUnusedPieces();

    // The box-mode settings (ring, ringFrameCount, idleTurns), null in plate mode or once released.
    BoxTrailConfig* boxConfig() const { return mBoxConfig.get(); }
    PlateTrailConfig* plateConfig() const { return mPlateConfig.get(); }

    GridEntity* mOwner = nullptr;     // the box or plate, not owned
    GridScene* mScene = nullptr;      // pieces are added to it; may be null
    BufferList* mHistory = nullptr;   // the owner's history; the owner may point it elsewhere
    std::deque<Trail*> mPieces;       // pooled pieces in creation order, owned (box mode: by push, oldest first)
    std::int32_t mLeadingCount = 0;   // plate mode: records older than the first stepped one
    std::int32_t mPiecesUsed = 0;     // pieces placed by the last rebuild
    std::unique_ptr<BoxTrailConfig> mBoxConfig;
    std::unique_ptr<PlateTrailConfig> mPlateConfig;
    TrailMode mMode = TrailModeBox;
    bool mIsSetUp = false;

private:
    void subscribeToOwner();
    void release();
    // The cell a push came from, past any chain of partnered portals (each passed once).
    Vector2 passPortals(Vector2 cell, Vector2 direction) const;
    // gridPos := cell, and the piece's grid cell follows when it stands in the scene.
    void fileInCell(GridEntity& piece, Vector2 cell) const;
    void fadeArrow();
    Vector2 cellToWorld(Vector2 cell) const;

    Announcer* mSubscribedOwner = nullptr;

    // Box mode: the history as the last rebuild read it, one entry per record, with the pushes
    // and still turns counted up to it; and the pushes' directions, oldest first (mPieces[k]
    // shows the k-th).
    struct SeenRecord {
        std::uint64_t serial;
        std::uint32_t moves;
        std::uint32_t idleTurns;
    };
    std::vector<SeenRecord> mSeen;
    std::vector<Vector2> mMoves;
    // Set by a rebuild that showed no push and began with no still turn counted: the next such
    // rebuild would only repeat its assignments.
    bool mAtRest = false;
};

// Deletes an owner's trail, first taking it out of the scene (or the scene's add queue) it is
// still in, so no scene keeps a pointer to it; null afterwards.
void discardTrail(TrailSystem*& trail);

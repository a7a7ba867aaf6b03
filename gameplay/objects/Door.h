// A gate a pressure plate opens: tagged "Door" while closed and "OpenedDoor" while open, and
// everything that meets it decides by that tag. It stays open while its doorway holds a box or
// the player. It takes no part in the turn steps.
#pragma once
#include "scene/GridEntity.h"

#include <memory>

class AnimatedSprite;
class SoundBase;

class Door : public GridEntity {
public:
    static constexpr const char* kClassName = "Door";

    ~Door() override;

    // The Entity rows, then "faceHorizontal", "openSnd", "closeSnd", "volume".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Door* clone() const override;
    const char* className() const override;
    // Owners of graphic and mask; loads both sounds.
    void postLoad() override;

    void initialize() override;
    // The closed picture; a door always starts closed.
    void start() override;
    // A door keeps its layer and its mask as they are.
    void stop() override {}
    void update() override {}
    void afterStep() override {}

    // Opens a closed door; closes an open one unless its doorway is blocked.
    void setOpen(bool open);
    // Tag, sound and animation only; the callers keep mOpen.
    void open();
    void close();
    // A "Box" or "Player" stands on the cell (claimed cells are not looked at).
    bool isDoorwayBlocked(Vector2 cell) const;
    // An undo brought a box or the player back onto the cell: a closed door there opens. In play
    // something stands in a doorway only while its door is open, so the undone turn found it so.
    static void reopenForUndoneMover(Scene& scene, Vector2 cell);
    void playDoorSound(bool opening);

    bool mOpen = false;
    std::shared_ptr<SoundBase> openSnd;
    std::shared_ptr<SoundBase> closeSnd;
    float volume = 0.25f;          // stored only
    bool faceHorizontal = true;    // "Door_Front_" animations when set, "Door_Horizontal_" when clear

private:
    void playDoorAnimation(const char* state, bool loop, std::int32_t framerate);
};

// The level-select map: a drawn map of three pages. Closed, it shows the three page tabs side
// by side; an open page shows its levels as spots, locked ones with a lock, those finished
// within par with a star, and a small avatar that walks over the page with the keys, the pad
// or a click. The spot under the avatar is selected and starts its level through the loading
// scene. Walking right or up plays the menu music and the page's particles forward, left or
// down backward. The engine makes one at start-up (Engine::mOverworld) and loads it once; the
// main menu's "Play Game" makes it current. Layout, table and drawing live in Overworld.cpp,
// entering, input, page turns and level start in OverworldNavigation.cpp.
#pragma once
#include "core/MathTypes.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class AnimatedSprite;
class ParticleEmitter;
class Sound;
class Sprite;

class Overworld : public Scene {
public:
    static constexpr const char* kClassName = "Overworld";

    // One spot of the level table, in map-picture pixels (origin top left, y down).
    struct Spot {
        const char* level;
        float x, y;
    };
    static const std::array<Spot, 27>& levelTable();
    // The picture size the table is laid out for: the spots' fallback when the page picture
    // is missing.
    static constexpr float kTablePictureWidth = 1600.0f;
    static constexpr float kTablePictureHeight = 900.0f;
    // ceil(n / 10) of the name read as a number: "001".."010" page 1, "011".."020" page 2...
    static std::int32_t pageOfLevel(const std::string& level);
    // Walkable bounds (right, top, left, bottom) of an open page 1..3.
    static std::array<float, 4> pageBounds(std::int32_t page);

    Overworld();
    // Every sprite and emitter it made.
    ~Overworld() override;

    const char* className() const override { return kClassName; }
    void load() override;
    void enter() override;
    void exit() override;
    void update() override;
    void render() override;

    void onInput(Event event);
    // Turns the map to `requested` (0 closes it) and sets it to 0.
    void openPage(std::int8_t& requested);

    // Open-level rules. A level without a level file is never unlocked nor selectable, with
    // debug or cheats on as well, so the map never starts (nor records) a missing level.
    bool hasLevelFile(const std::string& level) const;
    bool isUnlocked(const std::string& level) const;
    bool isSelectable(const std::string& level) const;
    // What a spot of the open page carries: a lock when not unlocked (debug and cheats keep the
    // locks), a star when finished within par, else nothing.
    enum class SpotIcon { None, Lock, Star };
    SpotIcon iconOf(const std::string& level) const;

    // The pointer in the map's world (camera applied).
    Vector2 pointerPosition() const;
    // The open page's pictures come (true once up), the others go.
    bool holdPagePictures();

    Sprite* mBackground = nullptr;
    std::array<AnimatedSprite*, 3> mTabOverlays{};   // the glow behind tab 1, 2 or 3
    std::size_t mOverlayShown = 0;                   // the one drawn
    // The closed map's layout, then page 1, 2 and 3 open, each the picture for the page count
    // (null for a page the count does not have).
    std::array<Sprite*, 4> mLayouts{};
    AnimatedSprite* mTabIcons = nullptr;             // never drawn; its scale sizes the icons
    AnimatedSprite* mAvatar = nullptr;
    std::array<Sprite*, 3> mMapPages{};              // page p is mMapPages[p - 1]
    float mPageTimer = 0.0f;                         // seconds since the last page change
    std::array<Sprite*, 3> mPageBackgrounds{};       // made at the first enter
    // Each page's own pictures (its backdrop and map), out of the scene's set: only the open
    // page holds them, and its contents show once they are up.
    std::array<PictureSet, 3> mPagePictures{PictureSet(true), PictureSet(true), PictureSet(true)};
    Sprite* mStartHint = nullptr;
    Sprite* mBackText = nullptr;
    Sprite* mResumeText = nullptr;
    Sprite* mSelectMarker = nullptr;                 // made at the first enter
    Sprite* mLockIcon = nullptr;                     // made at the first enter
    Sprite* mStarIcon = nullptr;                     // made at the first enter
    std::array<ParticleEmitter*, 2> mEmitters{};
    std::int8_t mPageCount = 3;
    std::int8_t mOpenPage = 0;                       // 0 closed, 1..3 the open page
    std::int8_t mRequestedPage = 0;                  // tab under the pointer or chosen by keys; 127 on a page
    Vector2 mWalkTarget;                             // (0, 0): none
    Vector2 mLastPointer;
    float mWalkSpeed = 300.0f;
    Vector2 mVelocity;
    float mFriction = 0.9f;                          // velocity kept per 1/60 s without a key
    std::array<float, 4> mPageBounds{};              // right, top, left, bottom
    std::map<std::string, Vector2> mLevelPositions;  // world positions after load
    std::string mSelectedLevel;
    std::shared_ptr<Sound> mSelectSound;
    std::shared_ptr<Sound> mPressSound;
    std::shared_ptr<Sound> mScrollOpenSound;
    std::shared_ptr<Sound> mScrollCloseSound;
    // The tab whose highlight the overlay plays: it is started when the tab changes, not every
    // frame, so a highlight of several frames animates.
    std::int8_t mHighlightedTab = 0;

private:
    // The menu music the main menu plays (null when there is none).
    std::shared_ptr<Sound> menuMusic() const;
    // Forward on right or up, backward on left or down: the music and the given emitters.
    void setWalkDirection(bool forward, bool bothEmitters);
    void startLevel(const std::string& level);
    // The avatar's walk by keys over one frame: the held axes at the walking speed, the others
    // gliding to a stop.
    void coast(float step, Vector2 held);
    void backAction();
    // The start hint's text and size for the current input device.
    void refreshStartHint();
    // The tab under a screen x on the closed map (1..3 as the page count allows).
    std::int8_t tabAt(float x) const;
    void layOutLevelTable();
    void makeEnterSprites();
    // Which spots have a level file (at load and at every enter: the editor may add levels).
    void refreshLevelFiles();
    static bool isOver(const Sprite& text, Vector2 point);

    std::set<std::string> mLevelFiles;  // spots whose level file exists, read at every enter
    bool mWasGamepadConnected = false;
};

// A level's still board kept as one picture. The frame's draws are walked from the back (the
// sky first, since it covers the screen) up to the first one that cannot say what its pixels
// depend on; of that run, the draws that did not change for a few frames are drawn once into a
// kept framebuffer and copied into each frame, and the run is drawn again inside the quad of
// each draw that moves (clouds, a spinning goal, the player), so every pixel is the one the
// whole run would give. A picture is kept only after a frame in which it did not change, so
// frames of a moving camera or a turning sky cost no extra copy.
#pragma once
#include "graphics/DrawKey.h"
#include "graphics/KeptFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Entity;
class Scene;

class KeptBoard {
public:
    // Draws what it keeps of `drawn` (the frame's draws, back to front) and answers how many of
    // them it drew; the caller draws the rest. 0 when the frame draws in full.
    std::size_t draw(const Scene& scene, const std::vector<Entity*>& drawn);
    void release();

    // Frames a draw must stay unchanged to join the kept picture. One that changes again soon
    // after it joined (an idle animation's next picture) must stay unchanged four times as long
    // the next time, up to kLongestSettle: each change of a kept part draws the whole board
    // once and keeps it again in the frame after, which costs more than drawing the part over
    // the kept picture in every frame.
    static constexpr std::int32_t kSettleFrames = 10;
    static constexpr std::int32_t kLongestSettle = 640;

private:
    struct Seen {
        DrawKey key;                 // the part's inputs in the last frame it was drawn
        std::int32_t quietFrames = 0;
        std::int32_t settleFrames = kSettleFrames;
    };
    using Box = std::array<std::int32_t, 4>;  // left, bottom, width, height; width -1: anywhere
    struct Part {
        Entity* entity;
        std::size_t part;
        Box box;
        bool moving;
    };

    // Walks the draws' parts into mParts up to the first that cannot be kept; adds the kept ones'
    // keys to `key`; answers how many draws the run holds whole and how many parts are kept.
    std::size_t walk(const std::vector<Entity*>& drawn, const std::int32_t viewport[4], DrawKey& key,
                     std::size_t& kept);
    // Each moving part over the kept picture: alone where nothing else is in its pixels, else
    // with the whole run redrawn inside its region.
    void drawMoversOver();

    KeptFrame mKept;
    DrawKey mLastKey;                // the kept picture's key in the frame before
    std::unordered_map<const Entity*, std::vector<Seen>> mSeen, mSeenNext;
    std::vector<Part> mParts;        // the run's parts, back to front
    std::vector<Box> mRegions;       // where the run is drawn again this frame
    Box mViewport{0, 0, 0, 0};
};

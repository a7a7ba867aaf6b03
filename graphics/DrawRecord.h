// A frame's draws as a list, so that a screen kept from one frame to the next is drawn again
// only where its draws changed. While a record is made, every draw a scene's render reaches
// (sprites, meshes, particles, the entities of a scene) adds what its pixels depend on and the
// window pixels it may write, and draws nothing; while it is replayed inside a box, the same
// render draws only the draws that may write inside it. A draw made inside another (a sprite's
// mesh) is the outer one's.
#pragma once
#include "graphics/DrawKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using PixelBox = std::array<std::int32_t, 4>;  // left, bottom, width, height in window pixels

// Whether two boxes share a pixel (an empty box shares none).
bool boxesOverlap(const PixelBox& a, const PixelBox& b);
// Joins overlapping boxes where one box holds fewer pixels than the two, or up to `slack` pixels
// more (each box drawn costs a pass of its own).
void mergeOverlappingBoxes(std::vector<PixelBox>& boxes, std::int64_t slack = 0);
// `box` less `cover`, as up to four boxes added to `pieces`.
void addBoxOutside(const PixelBox& box, const PixelBox& cover, std::vector<PixelBox>& pieces);

// The viewport pixels inside a span of clip space (-1..1), widened by `margin` pixels on each side
// and cut to the viewport; empty (width 0) when nothing is left.
PixelBox clipSpanToPixels(float left, float bottom, float right, float top, const PixelBox& viewport,
                          std::int32_t margin);

class DrawRecord {
public:
    struct Draw {
        DrawKey key;
        bool keyed = false;              // false: its pixels may differ in every frame
        std::vector<PixelBox> boxes;     // where it may write (the viewport when not told)
        PixelBox cover{0, 0, 0, 0};      // pixels it alone decides, whatever lies under them

        // Whether the two give the same pixels in the same places (both comparable).
        bool sameAs(const Draw& other) const {
            return keyed && other.keyed && boxes == other.boxes && cover == other.cover && key == other.key;
        }
    };

    // The record being made or replayed, and not inside a draw of it; else null.
    static DrawRecord* open();

    // Between these two every draw is recorded instead of made.
    void beginRecording(const std::int32_t viewport[4]);
    // Between these two the recorded render draws again only what may write inside `box`, each
    // draw scissored to where it may write there (the scissor test on, the caller's to switch),
    // and none under a later draw that writes all of the box whatever lies there.
    void beginReplay(const PixelBox& box);
    void end();
    // Whether a draw of the replayed box writes all of it whatever lies there (a clear of the
    // box first would be drawn over unseen).
    bool replayBoxCovered() const { return mBoxCovered; }

    bool recording() const { return mMode == Mode::Recording; }
    // While recording: a draw keyed by `key` (null: not comparable between frames) that writes
    // inside `boxes` (none: anywhere in the viewport) and writes every pixel of `cover` whatever
    // was there (an opaque part).
    void add(const DrawKey* key, std::vector<PixelBox> boxes, const PixelBox& cover = PixelBox{0, 0, 0, 0});
    // While replaying: whether the next draw may write inside the replayed box; when it may,
    // the draws made until the matching leave() are its own.
    bool enterNext();
    void leave();
    // Whether the replays met the draws as recorded.
    bool replayMatched() const { return mMatched; }

    const std::vector<Draw>& draws() const { return mDraws; }
    // Whether every draw of the two records gives the same pixels in the same places.
    bool drawsAsIn(const DrawRecord& other) const;
    const PixelBox& viewport() const { return mViewport; }
    void clear() { mDraws.clear(); }

private:
    enum class Mode { Off, Recording, Replaying };
    // Where `draw` may write inside the replayed box; false when nowhere.
    bool scissorInReplayBox(const Draw& draw, PixelBox& scissor) const;
    void scissorTo(const PixelBox& box);

    Mode mMode = Mode::Off;
    std::vector<Draw> mDraws;
    PixelBox mViewport{0, 0, 0, 0};
    PixelBox mReplayBox{0, 0, 0, 0};
    PixelBox mScissor{0, 0, 0, 0};  // the scissor box last set while replaying
    std::size_t mNext = 0;
    std::size_t mFirstSeen = 0;  // the draws before it are hidden in the replayed box
    bool mBoxCovered = false;
    std::int32_t mDepth = 0;
    bool mMatched = true;
};

// Inside a draw that DrawRecord::enterNext let through: nested draws are its own.
class DrawRecordEntered {
public:
    explicit DrawRecordEntered(DrawRecord& record) : mRecord(record) {}
    ~DrawRecordEntered() { mRecord.leave(); }
    DrawRecordEntered(const DrawRecordEntered&) = delete;
    DrawRecordEntered& operator=(const DrawRecordEntered&) = delete;

private:
    DrawRecord& mRecord;
};

// Makes one draw as the open record asks: while recording, `describe(record)` adds it instead
// of drawing; while replaying, `draw()` only when it may write inside the replayed box (its
// nested draws its own); with no record open, `draw()`.
template <typename Describe, typename Draw>
void drawThroughRecord(Describe&& describe, Draw&& draw) {
    DrawRecord* record = DrawRecord::open();
    if (!record) {
        draw();
        return;
    }
    if (record->recording()) {
        describe(*record);
        return;
    }
    if (!record->enterNext())
        return;
    DrawRecordEntered entered(*record);
    draw();
}

// A whole screen kept from one frame to the next: the frame's draws are recorded first (see
// DrawRecord), compared with the frame before's, and drawn again, into kept pixels, only inside
// the boxes of the draws that changed (their old and new pixels); the kept pixels are then
// copied into the frame. A frame whose draws cannot be compared, or changed over most of the
// screen in this frame and the one before (or with nothing kept), is drawn whole straight into
// the target, each draw scissored to where it may write.
#pragma once
#include "graphics/DrawRecord.h"
#include "graphics/KeptFrame.h"

#include <cstdint>
#include <functional>

class KeptScreen {
public:
    enum class Drawn { Straight, Whole, Parts, Copied };

    // `render` draws the whole frame into the bound target's viewport; it is called once to
    // record, then once for each box drawn again (or once more, in full). With `clearTarget` the
    // target has not been cleared: the frames not copied whole over it clear it first. With
    // `copyMayWait` (the window still shows the last frame's kept pixels) a frame in which
    // nothing changed is not copied yet: see copyWaits.
    void draw(const std::function<void()>& render, bool clearTarget = false, bool copyMayWait = false);
    // Whether the last draw left its copy waiting: the kept pixels are what the last frame
    // showed, and a frame that changes nothing else need not be drawn at all.
    bool copyWaits() const { return mCopyWaits; }
    // The waiting copy into the frame after all (the frame is drawn: something over it changed).
    void copyWaitingIntoFrame();
    // Hands the kept pixels back while the context stands and forgets the last frame.
    void release();

    // How the last frame was drawn, and how many pixels its boxes held (0 when straight).
    Drawn lastDrawn() const { return mDrawn; }
    std::int64_t lastBoxPixels() const { return mBoxPixels; }
    // Whether the last frame's boxes went only into the frame, over the copy (moving draws).
    bool lastDrawnOver() const { return !mStale.empty(); }

    // Changed boxes over this share of the viewport in two frames running draw the second straight.
    static constexpr double kStraightShare = 0.7;
    // Covers of fewer pixels are not cut out of the changed boxes (each cut adds boxes to draw).
    static constexpr std::int64_t kLeastCover = 64 * 64;
    // Two changed boxes are drawn as one where that draws up to this many pixels more: each box
    // walks the frame's draws again.
    static constexpr std::int64_t kBoxSlack = 128 * 128;
    // Draws changing in every frame are drawn into the frame alone (not into the kept pixels)
    // while their boxes, with those drawn so before, stay within this share of the viewport.
    static constexpr double kLiveShare = 1.0 / 16.0;

private:
    // The boxes of the draws that changed since the last frame; false when the two frames
    // cannot be compared draw by draw.
    bool changedBoxes(std::vector<PixelBox>& boxes, std::vector<bool>& changed) const;
    // The boxes drawn again into the bound target, each draw only inside them; false when the
    // render drew otherwise than it recorded.
    static bool drawBoxes(const std::function<void()>& render, DrawRecord& replayed, const std::vector<PixelBox>& boxes);
    // The whole frame into the target; with `record` (this frame's), each draw only where it
    // may write.
    void drawStraight(const std::function<void()>& render, DrawRecord* record);

    bool mClearTarget = false;  // this frame's
    bool mCopyWaits = false;
    std::vector<bool> mChangedBefore;  // the draws that changed in the last frame
    std::vector<PixelBox> mStale;      // drawn into the last frame but not into the kept pixels
    DrawRecord mRecord;
    DrawRecord mLast;
    bool mHaveLast = false;
    bool mChangedMostly = false;  // the last frame's changes reached kStraightShare (or were not told)
    KeptFrame mKept;
    Drawn mDrawn = Drawn::Straight;
    std::int64_t mBoxPixels = 0;
};

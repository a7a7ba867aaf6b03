/*
 * Keeps a frame's draws as an ordered list and, on replay, lets through only those that can show
 * inside a given box. A recording pass runs from beginRecording through add to end; replay passes
 * may follow, each running from beginReplay through enterNext and leave to end. Replayed draws are
 * paired with recorded ones purely by position, so the render has to make the same draws in the
 * same order, and only a differing count is noticed. One global pointer names the open record, and
 * the free functions do the box arithmetic.
 */
#include "graphics/DrawRecord.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Only one record is open at a time: beginning another simply replaces the pointer, and nothing
// restores the earlier one.
DrawRecord* gOpenRecord = nullptr;

// Widened before multiplying, since 65536 by 65536 pixels would already overflow 32 bits.
std::int64_t area(const PixelBox& box) {
    return static_cast<std::int64_t>(box[2]) * box[3];
}

// An empty outer box holds nothing, so a draw added with the default cover never counts as hiding
// others.
bool boxHolds(const PixelBox& outer, const PixelBox& inner) {
    return outer[2] > 0 && outer[3] > 0 && outer[0] <= inner[0] && outer[1] <= inner[1] &&
           outer[0] + outer[2] >= inner[0] + inner[2] && outer[1] + outer[3] >= inner[1] + inner[3];
}

} // namespace

bool boxesOverlap(const PixelBox& a, const PixelBox& b) {
    if (a[2] <= 0 || a[3] <= 0 || b[2] <= 0 || b[3] <= 0)
        return false;
    // Right and top edges are exclusive, so boxes that only touch do not overlap: {0,0,10,10} ends
    // where {10,0,5,5} begins, and 10 < 10 fails.
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

void mergeOverlappingBoxes(std::vector<PixelBox>& boxes, std::int64_t slack) {
    // Starts over after every merge, because the grown box may now overlap one it was already
    // tested against. Each merge removes a box, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < boxes.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < boxes.size() && !merged; ++b) {
                if (!boxesOverlap(boxes[a], boxes[b]))
                    continue;
                const std::int32_t left = std::min(boxes[a][0], boxes[b][0]);
                const std::int32_t bottom = std::min(boxes[a][1], boxes[b][1]);
                const std::int32_t right = std::max(boxes[a][0] + boxes[a][2], boxes[b][0] + boxes[b][2]);
                const std::int32_t top = std::max(boxes[a][1] + boxes[a][3], boxes[b][1] + boxes[b][3]);
                const PixelBox both{left, bottom, right - left, top - bottom};
                // With slack 0, {0,0,10,10} and {5,0,10,10} join, as 150 pixels are fewer than
                // 200. {0,0,10,10} and {9,9,10,10} stay apart, as their hull has 361; they would
                // join from slack 161 on.
                if (area(both) > area(boxes[a]) + area(boxes[b]) + slack)
                    continue;
                boxes[a] = both;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
                merged = true;
            }
    }
}

void addBoxOutside(const PixelBox& box, const PixelBox& cover, std::vector<PixelBox>& pieces) {
    if (!boxesOverlap(box, cover)) {
        if (box[2] > 0 && box[3] > 0)
            pieces.push_back(box);
        return;
    }
    const std::int32_t left = box[0], bottom = box[1], right = box[0] + box[2], top = box[1] + box[3];
    // The cover is first cut to the box, so the pieces stay inside it and do not overlap one
    // another. For {0,0,10,10} less {3,3,4,4} they are {0,0,10,3}, {0,7,10,3}, {0,3,3,4} and
    // {7,3,3,4}: 84 pixels, which is 100 less 16.
    const std::int32_t coverLeft = std::max(left, cover[0]), coverRight = std::min(right, cover[0] + cover[2]);
    const std::int32_t coverBottom = std::max(bottom, cover[1]), coverTop = std::min(top, cover[1] + cover[3]);
    // Whole rows below and above the cover, then the columns beside it between them.
    if (coverBottom > bottom)
        pieces.push_back(PixelBox{left, bottom, right - left, coverBottom - bottom});
    if (top > coverTop)
        pieces.push_back(PixelBox{left, coverTop, right - left, top - coverTop});
    if (coverLeft > left)
        pieces.push_back(PixelBox{left, coverBottom, coverLeft - left, coverTop - coverBottom});
    if (right > coverRight)
        pieces.push_back(PixelBox{coverRight, coverBottom, right - coverRight, coverTop - coverBottom});
}

PixelBox clipSpanToPixels(float left, float bottom, float right, float top, const PixelBox& viewport,
                          std::int32_t margin) {
    // A span that cannot be placed counts as reaching everywhere, so no pixel it might touch is
    // left out.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
        return viewport;
    const auto toPixels = [](float clip, std::int32_t start, std::int32_t size) {
        return static_cast<double>(start) + (static_cast<double>(clip) + 1.0) * 0.5 * static_cast<double>(size);
    };
    // Rounded outwards so that partly touched pixels count. In a viewport 800 wide starting at 0,
    // clip -0.5 to 0.5 maps to 200 to 600, and a margin of 1 makes it 199 to 601. Cutting to the
    // viewport while still in double keeps huge spans from overflowing the integer casts below.
    const double x0 = std::max(std::floor(toPixels(left, viewport[0], viewport[2])) - margin, double(viewport[0]));
    const double x1 = std::min(std::ceil(toPixels(right, viewport[0], viewport[2])) + margin,
                               double(viewport[0] + viewport[2]));
    const double y0 = std::max(std::floor(toPixels(bottom, viewport[1], viewport[3])) - margin, double(viewport[1]));
    const double y1 = std::min(std::ceil(toPixels(top, viewport[1], viewport[3])) + margin,
                               double(viewport[1] + viewport[3]));
    if (x1 <= x0 || y1 <= y0)
        return PixelBox{0, 0, 0, 0};
    return PixelBox{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                    static_cast<std::int32_t>(y1 - y0)};
}

// The lists must agree in length and order as well. A single draw without a key makes the answer
// false, even when a record is compared with itself.
bool DrawRecord::drawsAsIn(const DrawRecord& other) const {
    return mViewport == other.mViewport &&
           std::equal(mDraws.begin(), mDraws.end(), other.mDraws.begin(), other.mDraws.end(),
                      [](const Draw& a, const Draw& b) { return a.sameAs(b); });
}

DrawRecord* DrawRecord::open() {
    // Inside a let-through draw the answer is null, so drawThroughRecord makes nested draws
    // directly and they do not use up entries of the list.
    return gOpenRecord && gOpenRecord->mDepth == 0 ? gOpenRecord : nullptr;
}

void DrawRecord::beginRecording(const std::int32_t viewport[4]) {
    mMode = Mode::Recording;
    mDraws.clear();
    mViewport = PixelBox{viewport[0], viewport[1], viewport[2], viewport[3]};
    mDepth = 0;
    // Reset only here, not in beginReplay: one mismatch stays visible through all later replays of
    // the same recording.
    mMatched = true;
    gOpenRecord = this;
}

void DrawRecord::beginReplay(const PixelBox& box) {
    mMode = Mode::Replaying;
    mReplayBox = box;
    // Set directly rather than through scissorTo, which would skip the call if mScissor, left from
    // an earlier replay, happened to equal this box.
    glScissor(box[0], box[1], box[2], box[3]);
    mScissor = box;
    mNext = 0;
    mDepth = 0;
    gOpenRecord = this;
    // A draw under an opaque one that fills the box changes none of its pixels: the software
    // renderer stores each draw's whole state anew, and the box's fill is spent for nothing.
    mFirstSeen = 0;
    mBoxCovered = false;
    PixelBox scissor{0, 0, 0, 0};
    // Searches from the last draw back for the topmost one that hides everything below it. Its
    // scissor must also be the whole box, or the part cut away would keep old pixels. If draw 3 of
    // 0 to 4 qualifies, enterNext skips 0 to 2. This needs mReplayBox already set, as
    // scissorInReplayBox reads it.
    for (std::size_t i = mDraws.size(); i-- > 0;)
        if (boxHolds(mDraws[i].cover, box) && scissorInReplayBox(mDraws[i], scissor) && scissor == box) {
            mFirstSeen = i;
            mBoxCovered = true;
            break;
        }
}

void DrawRecord::end() {
    // Fewer draws came than were recorded. Skipped draws advance mNext too, so a complete replay
    // ends exactly at the list's size.
    if (mMode == Mode::Replaying && mNext != mDraws.size())
        mMatched = false;
    mMode = Mode::Off;
    mDepth = 0;
    if (gOpenRecord == this)
        gOpenRecord = nullptr;
}

void DrawRecord::add(const DrawKey* key, std::vector<PixelBox> boxes, const PixelBox& cover) {
    Draw draw;
    draw.cover = cover;
    draw.keyed = key != nullptr;
    if (key)
        draw.key = *key;
    // Without boxes the draw is taken to write the whole viewport, which beginRecording must have
    // set by then.
    draw.boxes = boxes.empty() ? std::vector<PixelBox>{mViewport} : std::move(boxes);
    mDraws.push_back(std::move(draw));
}

bool DrawRecord::enterNext() {
    if (mNext >= mDraws.size()) {
        // More draws than recorded: drawn, and the frame is not trusted.
        mMatched = false;
        ++mDepth;
        // There is no recorded box to narrow such a draw to, so it gets the whole replayed box.
        scissorTo(mReplayBox);
        return true;
    }
    // Advanced before the decision to skip, so that later draws still meet their own entries. A
    // false answer leaves the depth alone and must not be followed by leave.
    const std::size_t index = mNext++;
    PixelBox scissor{0, 0, 0, 0};
    if (index < mFirstSeen || !scissorInReplayBox(mDraws[index], scissor))
        return false;
    ++mDepth;
    scissorTo(scissor);
    return true;
}

bool DrawRecord::scissorInReplayBox(const Draw& draw, PixelBox& scissor) const {
    // Only inside the replayed box, and there only where the draw may write: a picture's clear
    // margins cost no fill.
    std::int32_t left = 0, bottom = 0, right = 0, top = 0;
    // The first overlapping box sets the edges; starting from the zeros above would stretch the
    // result to the window's corner.
    bool inside = false;
    for (const PixelBox& box : draw.boxes) {
        if (!boxesOverlap(box, mReplayBox))
            continue;
        const std::int32_t l = std::max(box[0], mReplayBox[0]), b = std::max(box[1], mReplayBox[1]);
        const std::int32_t r = std::min(box[0] + box[2], mReplayBox[0] + mReplayBox[2]);
        const std::int32_t t = std::min(box[1] + box[3], mReplayBox[1] + mReplayBox[3]);
        left = inside ? std::min(left, l) : l;
        bottom = inside ? std::min(bottom, b) : b;
        right = inside ? std::max(right, r) : r;
        top = inside ? std::max(top, t) : t;
        inside = true;
    }
    // The result is the hull of all the overlaps, gaps included. In {0,0,100,100}, boxes
    // {10,10,20,20} and {60,50,80,10} give {10,10,90,50}. When nothing overlaps, `scissor` is left
    // as it was.
    if (inside)
        scissor = PixelBox{left, bottom, right - left, top - bottom};
    return inside;
}

void DrawRecord::leave() {
    // Once the outermost draw ends, the full replay box returns, so anything drawn before the next
    // entry is still confined to it.
    if (--mDepth == 0)
        scissorTo(mReplayBox);
}

void DrawRecord::scissorTo(const PixelBox& box) {
    // Saves a GL call when nothing changes. This relies on mScissor matching the real state, so
    // code that sets another scissor during a replay has to put it back.
    if (box == mScissor)
        return;
    glScissor(box[0], box[1], box[2], box[3]);
    mScissor = box;
}

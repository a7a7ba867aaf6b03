#include "graphics/KeptScreen.h"

#include "core/Engine.h"

#include <GL/glew.h>

#include <utility>

namespace {

std::int64_t pixelsIn(const std::vector<PixelBox>& boxes) {
    std::int64_t pixels = 0;
    for (const PixelBox& box : boxes)
        pixels += static_cast<std::int64_t>(box[2]) * box[3];
    return pixels;
}

} // namespace

void KeptScreen::copyWaitingIntoFrame() {
    if (std::exchange(mCopyWaits, false))
        mKept.copyIntoFrame();
}

void KeptScreen::release() {
    mCopyWaits = false;
    mStale.clear();
    mChangedBefore.clear();
    mKept.release();
    mRecord.clear();
    mLast.clear();
    mHaveLast = false;
    mChangedMostly = false;
}

bool KeptScreen::changedBoxes(std::vector<PixelBox>& boxes, std::vector<bool>& changed) const {
    const auto& now = mRecord.draws();
    const auto& before = mLast.draws();
    changed.clear();
    if (!mHaveLast || now.size() != before.size() || mRecord.viewport() != mLast.viewport())
        return false;
    changed.assign(now.size(), false);
    // From the front: the covers of the unchanged draws over the one looked at, whose pixels no
    // change under them reaches.
    std::vector<PixelBox> covers;
    std::vector<PixelBox> pieces, outside;
    for (std::size_t i = now.size(); i-- > 0;) {
        const DrawRecord::Draw& a = before[i];
        const DrawRecord::Draw& b = now[i];
        if (a.sameAs(b)) {
            if (static_cast<std::int64_t>(b.cover[2]) * b.cover[3] >= kLeastCover)
                covers.push_back(b.cover);
            continue;
        }
        changed[i] = true;
        for (const auto* list : {&a.boxes, &b.boxes})
            for (const PixelBox& box : *list) {
                if (box[2] <= 0 || box[3] <= 0)
                    continue;  // a draw that writes nothing
                pieces.assign(1, box);
                for (const PixelBox& cover : covers) {
                    outside.clear();
                    for (const PixelBox& piece : pieces)
                        addBoxOutside(piece, cover, outside);
                    pieces.swap(outside);
                }
                boxes.insert(boxes.end(), pieces.begin(), pieces.end());
            }
    }
    mergeOverlappingBoxes(boxes, kBoxSlack);
    return true;
}

void KeptScreen::drawStraight(const std::function<void()>& render, DrawRecord* record) {
    mKept.forget();
    mStale.clear();
    mDrawn = Drawn::Straight;
    mBoxPixels = 0;
    if (mClearTarget) {
        mClearTarget = false;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!record) {
        render();
        return;
    }
    // Every draw, each only where it may write.
    glEnable(GL_SCISSOR_TEST);
    record->beginReplay(record->viewport());
    render();
    record->end();
    glDisable(GL_SCISSOR_TEST);
    if (!record->replayMatched()) {
        // Drawn otherwise than recorded: drawn again in full over a cleared frame.
        mHaveLast = false;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        render();
    }
}

bool KeptScreen::drawBoxes(const std::function<void()>& render, DrawRecord& replayed,
                           const std::vector<PixelBox>& boxes) {
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    bool matched = true;
    for (const PixelBox& box : boxes) {
        // The replay scissors to the box.
        replayed.beginReplay(box);
        if (!replayed.replayBoxCovered())
            glClear(GL_COLOR_BUFFER_BIT);
        render();
        replayed.end();
        matched = matched && replayed.replayMatched();
    }
    glDisable(GL_SCISSOR_TEST);
    return matched;
}

void KeptScreen::draw(const std::function<void()>& render, bool clearTarget, bool copyMayWait) {
    mClearTarget = clearTarget;
    mCopyWaits = false;
    // The level's own shortcuts off (the full picture asked for) or a scissor set by the caller:
    // the frame as drawn without keeping.
    if (!gEngine || !gEngine->mFillShortcuts || glIsEnabled(GL_SCISSOR_TEST)) {
        mHaveLast = false;
        drawStraight(render, nullptr);
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    mRecord.beginRecording(viewport);
    render();
    mRecord.end();

    std::vector<PixelBox> boxes;
    std::vector<bool> changed;
    const bool comparable = changedBoxes(boxes, changed);
    // Draws that changed in this frame and in the one before keep changing (particles).
    bool moving = false;
    if (changed.size() == mChangedBefore.size()) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i] && !mChangedBefore[i]) {
                moving = false;
                break;
            }
            moving = moving || changed[i];
        }
    }
    mChangedBefore = changed;
    // What was drawn into the frame but not into the kept pixels is drawn again too.
    if (!mStale.empty()) {
        boxes.insert(boxes.end(), mStale.begin(), mStale.end());
        mergeOverlappingBoxes(boxes, kBoxSlack);
    }
    std::swap(mRecord, mLast);
    mHaveLast = true;
    // The record just made is mLast now: the replays walk it.
    DrawRecord& replayed = mLast;
    const std::int64_t screen = static_cast<std::int64_t>(viewport[2]) * viewport[3];
    DrawKey frame;
    for (GLint value : viewport)
        frame.addInt(value);
    frame.addInt(glIsEnabled(GL_BLEND) ? 1 : 0);
    // A frame changed over most of the screen is drawn straight only when the one before was too
    // (a fade): drawn straight, the kept pixels go stale and the next frame must draw them whole,
    // so a single large change (two layers stepping in the same frame) is drawn in its boxes.
    const bool mostly = static_cast<double>(pixelsIn(boxes)) >= kStraightShare * static_cast<double>(screen);
    const bool mostlyBefore = std::exchange(mChangedMostly, !comparable || mostly);
    if (!comparable || (mostly && (mostlyBefore || !mKept.holds(frame))) || !mKept.fit()) {
        drawStraight(render, &replayed);
        return;
    }
    mDrawn = Drawn::Parts;
    if (!mKept.holds(frame)) {
        boxes.assign(1, PixelBox{viewport[0], viewport[1], viewport[2], viewport[3]});
        mDrawn = Drawn::Whole;
    } else if (boxes.empty()) {
        mDrawn = Drawn::Copied;
        if (copyMayWait) {
            mCopyWaits = true;
            mBoxPixels = 0;
            return;
        }
    }
    mBoxPixels = pixelsIn(boxes);
    // While only moving draws changed, their boxes go straight into the frame over the copy, as
    // a level draws its moving parts over its kept board: a pass of the kept pixels in every
    // frame costs llvmpipe's threads more than the boxes. The kept pixels are drawn again once
    // the boxes so drawn grow large or the changes stop.
    if (mDrawn == Drawn::Parts && moving &&
        static_cast<double>(mBoxPixels) <= kLiveShare * static_cast<double>(screen)) {
        mKept.copyIntoFrame();
        if (!drawBoxes(render, replayed, boxes)) {
            mHaveLast = false;
            mClearTarget = true;
            drawStraight(render, nullptr);
            return;
        }
        mStale = std::move(boxes);
        return;
    }
    mStale.clear();
    if (!boxes.empty()) {
        mKept.beginRedraw(true);
        const bool matched = drawBoxes(render, replayed, boxes);
        mKept.endRedraw(std::move(frame));
        // A render that drew otherwise than it recorded cannot be trusted to the kept pixels.
        if (!matched) {
            mHaveLast = false;
            drawStraight(render, nullptr);
            return;
        }
    }
    mKept.copyIntoFrame();
}

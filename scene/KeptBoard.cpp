#include "scene/KeptBoard.h"

#include "core/Engine.h"
#include "graphics/DrawRecord.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

void KeptBoard::release() {
    mKept.release();
    mLastKey.clear();
    mSeen.clear();
    mSeenNext.clear();
}

std::size_t KeptBoard::walk(const std::vector<Entity*>& drawn, const std::int32_t viewport[4], DrawKey& key,
                            std::size_t& kept) {
    mParts.clear();
    mSeenNext.clear();
    kept = 0;
    std::size_t run = 0;
    for (; run < drawn.size(); ++run) {
        Entity* entity = drawn[run];
        std::vector<Seen> seen;
        if (auto found = mSeen.find(entity); found != mSeen.end())
            seen = std::move(found->second);
        const std::size_t parts = entity->keptParts();
        seen.resize(parts);
        bool whole = true;
        for (std::size_t part = 0; part < parts && whole; ++part) {
            DrawKey own;
            const Entity::KeptDraw kind = entity->keptDraw(own, part);
            Box box{0, 0, -1, -1};
            const bool bounded = entity->drawBounds(viewport, box.data(), part, false);
            Seen& mine = seen[part];
            const bool same = mine.key == own;
            if (!same && mine.quietFrames >= mine.settleFrames && mine.quietFrames < 4 * mine.settleFrames)
                mine.settleFrames = std::min(4 * mine.settleFrames, kLongestSettle);
            mine.quietFrames = same ? mine.quietFrames + 1 : 0;
            mine.key = std::move(own);
            const bool settled = kind == Entity::KeptDraw::Still && mine.quietFrames >= mine.settleFrames;
            // A part that changes and cannot say where it draws ends the run, as one that cannot
            // be kept at all; the sky, first, may move: nothing is kept then.
            whole = kind != Entity::KeptDraw::No && (settled || bounded || mParts.empty());
            if (!whole)
                break;
            key.addPointer(entity);
            key.addInt(static_cast<std::int64_t>(part));
            if (settled) {
                key.append(mine.key);
                ++kept;
            } else {
                key.addInt(-1);
            }
            mParts.push_back(Part{entity, part, bounded ? box : Box{0, 0, -1, -1}, !settled});
        }
        mSeenNext.emplace(entity, std::move(seen));
        if (!whole) {
            // The draw's earlier parts are drawn with the rest, after the kept picture.
            while (!mParts.empty() && mParts.back().entity == entity)
                mParts.pop_back();
            break;
        }
    }
    mSeen.swap(mSeenNext);
    return run;
}

std::size_t KeptBoard::draw(const Scene& scene, const std::vector<Entity*>& drawn) {
    if (!gEngine || !gEngine->mFillShortcuts || gEngine->mCurrentScene != &scene || drawn.empty() ||
        !drawn.front()->drawsWholeScreen() || glIsEnabled(GL_SCISSOR_TEST)) {
        mSeen.clear();
        return 0;
    }
    glGetIntegerv(GL_VIEWPORT, mViewport.data());
    DrawKey key;
    for (GLint value : mViewport)
        key.addInt(value);
    key.addInt(glIsEnabled(GL_BLEND) ? 1 : 0);
    std::size_t kept = 0;
    const std::size_t run = walk(drawn, mViewport.data(), key, kept);
    // The sky first, kept, and at least one kept part over it.
    if (run == 0 || mParts.empty() || mParts.front().moving || kept < 2 || !mKept.fit()) {
        mLastKey.clear();
        return 0;
    }
    if (!mKept.holds(key)) {
        if (!(key == mLastKey)) {
            mLastKey = std::move(key);
            return 0;
        }
        mKept.beginRedraw();
        for (const Part& part : mParts)
            if (!part.moving)
                part.entity->drawPart(part.part);
        mKept.endRedraw(std::move(key));
    }
    mKept.copyIntoFrame();
    drawMoversOver();
    return run;
}

void KeptBoard::drawMoversOver() {
    auto overlaps = [](const Box& a, const Box& b) {
        if (a[2] == 0 || a[3] == 0 || b[2] == 0 || b[3] == 0)
            return false;
        if (a[2] < 0 || b[2] < 0)
            return true;
        return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    };
    // Only where each picture shows (asked only while the picture is kept: a level's first
    // frames, when nothing has settled yet, read back no texture).
    for (Part& part : mParts)
        if (part.box[2] > 0 && !part.entity->drawBounds(mViewport.data(), part.box.data(), part.part, true))
            part.box = Box{0, 0, -1, -1};
    mRegions.clear();
    for (std::size_t m = 0; m < mParts.size(); ++m) {
        const Part& mover = mParts[m];
        if (!mover.moving || mover.box[2] <= 0 || mover.box[3] <= 0)
            continue;
        // Over the kept picture with nothing kept in front of it and no other mover in its
        // pixels, the mover's own draw is the whole run's there.
        bool alone = true;
        for (std::size_t i = 0; i < mParts.size() && alone; ++i)
            if (i != m && overlaps(mParts[i].box, mover.box) && (mParts[i].moving || i > m))
                alone = false;
        if (alone)
            mover.entity->drawPart(mover.part);
        else
            mRegions.push_back(mover.box);
    }
    // Overlapping regions become one where that draws fewer pixels than both.
    mergeOverlappingBoxes(mRegions);
    // Inside each region every part of the run again, back to front.
    for (const Box& region : mRegions) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(region[0], region[1], region[2], region[3]);
        for (const Part& part : mParts)
            if (overlaps(part.box, region))
                part.entity->drawPart(part.part);
        glDisable(GL_SCISSOR_TEST);
    }
}

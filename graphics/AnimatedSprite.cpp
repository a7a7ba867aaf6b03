/*
 * Plays sprite-sheet animations: frame lists name cells of a grid of columns and rows, and a timer
 * walks through the chosen list. load reads the grid, lists and settings from the .arc file beside
 * the texture, while loadWithGrid takes the grid from its caller. playAnimation fills the mNext
 * fields, commitQueuedAnimation moves them into the mCurrent ones when the running animation
 * allows it, and updateAnimation then steps mFrameIndex and applies its cell to a quad. Until
 * ready is set, update and draw do nothing. currentFrames and nextFrames point into frameLists, so
 * a stored list must stay in place while it can be played.
 */
#include "graphics/AnimatedSprite.h"

#include "core/Engine.h"
#include "core/Files.h"
#include "data/DataElement.h"
#include "data/ValueText.h"
#include "graphics/DrawKey.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"

#include <cstdio>
#include <set>

// Turns text such as "0-3,5" into the cells 0, 1, 2, 5. A falling range works too, "3-0" giving 3,
// 2, 1, and "2-2" gives nothing. Empty items are skipped and a number that cannot be parsed counts
// as 0. The first cell outside the sheet makes the whole result nullopt, and the items after it
// are no longer read.
std::optional<std::vector<std::uint32_t>> parseFrameList(const std::string& text, std::uint64_t cellCount) {
    std::vector<std::uint32_t> frames;
    std::string item;
    bool inSheet = true;
    auto close = [&]() {
        if (item.empty() || !inSheet)
            return;
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            const std::uint32_t cell = parseUInt32(item).value_or(0);
            inSheet = cell < cellCount;
            if (inSheet)
                frames.push_back(cell);
        } else {
            const std::uint32_t first = parseUInt32(item.substr(0, dash)).value_or(0);
            const std::uint32_t last = parseUInt32(item.substr(dash + 1)).value_or(0);
            const bool up = first < last;
            // The highest cell a range yields: the last one is not included.
            const std::uint64_t highest = up ? std::uint64_t(last) - 1 : first;
            // Tested before the range is expanded, so an oversized one pushes no frames. A falling
            // range has its highest cell at first; an empty range passes whatever its number,
            // since it yields no cell.
            inSheet = first == last || highest < cellCount;
            for (std::uint32_t value = first; inSheet && value != last; up ? ++value : --value)
                frames.push_back(value);
        }
        item.clear();
    };
    for (char c : text) {
        if (c == ',')
            close();
        else
            item += c;
    }
    // The last item has no comma behind it, so it is closed here.
    close();
    if (!inSheet)
        return std::nullopt;
    return frames;
}

// Counts what parseFrameList would yield without building it, so it must read items by the same
// rules: "0-3,5" is 3 + 1 = 4, "2-2" is 0. The sum is 64-bit because a single range can already
// span nearly the whole 32-bit range.
std::uint64_t frameListLength(const std::string& text) {
    std::uint64_t length = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        // For the last item end is the text's size, so start passes it and the loop ends; empty
        // text takes one round and adds nothing.
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            length += 1;
            continue;
        }
        const std::uint64_t first = parseUInt32(item.substr(0, dash)).value_or(0);
        const std::uint64_t last = parseUInt32(item.substr(dash + 1)).value_or(0);
        length += first < last ? last - first : first - last;
    }
    return length;
}

std::string metadataPathFor(const std::string& textureFile) {
    // Cut at the extension's point: the first point of the path (a "./" or "a.b/" folder) gave
    // "assets/.arc" and the like.
    const std::size_t slash = textureFile.find_last_of("/\\");
    const std::size_t point = textureFile.rfind('.');
    // A point counts only behind the last slash: "a.b/hero" becomes "a.b/hero.arc", and
    // "a.b/hero.png" becomes the same.
    const bool hasExtension = point != std::string::npos && (slash == std::string::npos || point > slash);
    return textureFile.substr(0, hasExtension ? point : textureFile.size()) + ".arc";
}

AnimatedSprite::AnimatedSprite(std::shared_ptr<Texture> sheet, std::shared_ptr<Mesh> quad,
                               std::shared_ptr<Shader> program, bool isTimeDriven)
    : Sprite(std::move(sheet), std::move(quad), std::move(program)), timeDriven(isTimeDriven) {
    if (!mesh)
        mesh = SquareMesh;
    // The fallback of playAnimation and playDefaultAnimation. It must exist with at least one
    // frame before anything is played, or the fallback would call itself without end.
    addAnimation("Default", {0}, false, true, 1);
}

AnimatedSprite::AnimatedSprite() : AnimatedSprite(nullptr, SquareMesh, basicShader, true) {}

const PropertyTable& AnimatedSprite::properties() {
    // The rows added here hold the grid and the current and queued playback settings. The frame
    // index, the elapsed time and the frame lists are not among them.
    static const PropertyTable table = mergeProperties(Sprite::properties(), {
        propertyRow<&AnimatedSprite::mCol>("mCol"),
        propertyRow<&AnimatedSprite::mRow>("mRow"),
        propertyRow<&AnimatedSprite::mCurrentLoop>("mCurrentLoop"),
        propertyRow<&AnimatedSprite::mCurrentInterrupt>("mCurrentInterrupt"),
        propertyRow<&AnimatedSprite::mCurrentAnimationSpeed>("mCurrentAnimationSpeed"),
        propertyRow<&AnimatedSprite::mNextLoop>("mNextLoop"),
        propertyRow<&AnimatedSprite::mNextInterrupt>("mNextInterrupt"),
        propertyRow<&AnimatedSprite::mNextAnimationSpeed>("mNextAnimationSpeed"),
    });
    return table;
}

Serializable* AnimatedSprite::clone() const {
    return new AnimatedSprite(nullptr, SquareMesh, basicShader, true);
}

void AnimatedSprite::postLoad() {
    // An angle read from data needs its sine and cosine as on any sprite.
    refreshRotation();
    load();
    playDefaultAnimation();
}

void AnimatedSprite::load() {
    if (loaded)
        return;
    if (!loadResources()) {
        std::fprintf(stderr, "AnimatedSprite fail to load\n");
        return;
    }
    // Set before the metadata is read, so a missing or malformed .arc file is not tried again by
    // later calls, whereas failed resources are. In the malformed case ready is what keeps the
    // sprite from playing.
    loaded = true;
    readMetadata();
}

// Needs a texture, since the path is derived from its filename. The first child of the file is the
// sheet and that child's children are the animations.
bool AnimatedSprite::readMetadata() {
    const std::string path = metadataPathFor(texture->filename);
    DataElement file;
    if (!file.loadFile(path, true) || file.children.empty()) {
        std::fprintf(stderr, "Unable to find animatedSprite metadata: %s\n", path.c_str());
        return false;
    }
    const DataElement& sheet = *file.children.front();
    const auto columns = parseInt32(sheet.getParam("columns", ""));
    const auto rows = parseInt32(sheet.getParam("rows", ""));
    if (!columns || !rows) {
        std::fprintf(stderr, "Malformed animatedSprite metadata (columns, rows): %s\n", path.c_str());
        return false;
    }
    // A cell is at least a pixel: a 65536 x 65536 sheet on a small picture is damage.
    const std::int32_t wide = texture->width, high = texture->height;
    // Skipped while the picture's size is not positive. On a 64 x 32 picture 64 columns still pass
    // and 65 are refused.
    if (wide > 0 && high > 0 && (*columns > wide || *rows > high)) {
        std::fprintf(stderr, "Malformed animatedSprite metadata (%d x %d cells on a %d x %d picture): %s\n", *columns,
                     *rows, wide, high, path.c_str());
        return false;
    }
    // Must come before the animations, whose frames are checked against mCol times mRow. A count
    // of zero or less leaves a 1 x 1 grid, on which only cell 0 is accepted.
    setRowsColumns(*columns, *rows);
    std::uint64_t sheetFrames = 0;
    for (const DataElement* animation : sheet.children) {
        const std::string shownName = messageQuote(animation->name);
        const auto framerate = parseInt32(animation->getParam("framerate", ""));
        if (!framerate) {
            std::fprintf(stderr, "Malformed animatedSprite metadata (framerate of %s): %s\n", shownName.c_str(),
                         path.c_str());
            return false;
        }
        const std::string frameText = animation->getParam("frames", "");
        // Counted before a range is expanded, so a list of four billion frames asks for nothing.
        sheetFrames += frameListLength(frameText);
        if (sheetFrames > kMaxSheetFrames) {
            std::fprintf(stderr, "Malformed animatedSprite metadata (more than %zu frames, at %s): %s\n",
                         kMaxSheetFrames, shownName.c_str(), path.c_str());
            return false;
        }
        const auto frames = parseFrameList(frameText, std::uint64_t(mCol) * std::uint64_t(mRow));
        if (!frames) {
            std::fprintf(stderr, "Malformed animatedSprite metadata (frames of %s beyond the %d x %d sheet): %s\n",
                         shownName.c_str(), mCol, mRow, path.c_str());
            return false;
        }
        addAnimationFrames(animation->name, *frames);
        // Only the exact text "true" switches a flag on; a missing or different value means false.
        settings[animation->name] = Settings{animation->getParam("interrupt", "") == "true",
                                             animation->getParam("loop", "") == "true", *framerate};
    }
    // Reached only when every animation was accepted; the early returns above leave ready as it
    // was.
    ready = true;
    playDefaultAnimation();
    return true;
}

// Takes the grid from the caller and reads no .arc file; as loaded is set, a later load returns at
// once. Unless both counts are positive the whole picture is one cell.
bool AnimatedSprite::loadWithGrid(std::int32_t columns, std::int32_t rows) {
    if (!loadResources()) {
        std::fprintf(stderr, "Failed to load AnimatedSprite %s\n", texture ? texture->filename.c_str() : "");
        ready = false;
        return false;
    }
    loaded = true;
    const bool given = columns > 0 && rows > 0;
    mCol = given ? columns : 1;
    mRow = given ? rows : 1;
    ready = true;
    playDefaultAnimation();
    return true;
}

// One bad count resets both, so the grid is always at least 1 x 1 after this call.
void AnimatedSprite::setRowsColumns(std::int32_t columns, std::int32_t rows) {
    if (columns <= 0 || rows <= 0) {
        mCol = 1;
        mRow = 1;
        std::fprintf(stderr, "Rows and Column cannot be zero or less, defaulted to 1\n");
        return;
    }
    mCol = columns;
    mRow = rows;
}

void AnimatedSprite::addAnimation(const std::string& name, const std::vector<std::uint32_t>& frames, bool loop,
                                  bool interrupt, std::int32_t framerate) {
    // emplace keeps a list already stored under this name, while the settings below are
    // overwritten. The kept list matters to currentFrames and nextFrames, which may point to it.
    frameLists.emplace(name, frames);
    settings[name] = Settings{interrupt, loop, framerate};
}

void AnimatedSprite::addAnimationFrames(const std::string& name, const std::vector<std::uint32_t>& frames) {
    frameLists.emplace(name, frames);
}

// Plays with the stored settings. A name without settings starts the default animation and answers
// false.
bool AnimatedSprite::playAnimation(const std::string& name, std::uint32_t startFrame) {
    const auto found = settings.find(name);
    if (found == settings.end()) {
        playDefaultAnimation();
        return false;
    }
    const Settings chosen = found->second;
    return playAnimation(name, chosen.loop, chosen.interrupt, chosen.framerate, startFrame);
}

// Queues an animation. An interrupting one has its frames and start index put in place at once,
// its loop flag and speed following at the commit. Any other waits for commitQueuedAnimation, and
// its startFrame is not used.
bool AnimatedSprite::playAnimation(const std::string& name, bool loop, bool interrupt, std::int32_t framerate,
                                   std::uint32_t startFrame) {
    finished = false;
    endNoticePending = true;
    pending = true;
    float secondsPerFrame = 1.0f;
    // A framerate of 0 asks for a still picture: nothing is queued, and the start frame is applied
    // at once below instead of at the next update. Otherwise the rate becomes seconds per frame,
    // 10 giving 0.1.
    if (framerate == 0)
        pending = false;
    else
        secondsPerFrame = 1.0f / static_cast<float>(framerate);

    const auto found = frameLists.find(name);
    // An empty list ("2-2") has no frame to show; reducing the start frame by its length
    // divided by zero.
    if (found == frameLists.end() || found->second.empty()) {
        if (!currentFrames)
            playDefaultAnimation();
        // Said once per sheet and name: every sprite on the sheet asked again at each play and
        // printed the same two lines each time.
        static std::set<std::string> told;
        const std::string sheet = texture ? texture->filename : std::string();
        // The set is shared by all sprites. The line break between sheet and name keeps different
        // pairs from joining into the same text.
        if (told.insert(sheet + '\n' + name).second)
            std::fprintf(stderr, "Animation \"%s\" of %s has no frames; the default animation plays\n",
                         messageQuote(name).c_str(), messageQuote(sheet).c_str());
        return false;
    }
    const std::vector<std::uint32_t>& frames = found->second;
    mNextLoop = loop;
    mNextInterrupt = interrupt;
    mNextAnimationSpeed = secondsPerFrame;
    nextFrames = &frames;
    if (interrupt || framerate == 0) {
        currentFrames = &frames;
        // A start frame past the end wraps around: 7 in a list of 5 frames starts at index 2.
        mFrameIndex = startFrame < frames.size() ? startFrame : startFrame % static_cast<std::uint32_t>(frames.size());
        if (framerate == 0)
            applyCurrentCell();
    }
    return true;
}

void AnimatedSprite::playDefaultAnimation() {
    // Index 0 is also what lets commitQueuedAnimation replace a running animation that cannot be
    // interrupted.
    mFrameIndex = 0;
    playAnimation("Default", 0);
}

// True when normal stepping can bring the animation to finished: it needs frames, a positive
// framerate and no loop. Something that waits for EventAnimationEnded can ask this first.
bool AnimatedSprite::playsToAnEnd(const std::string& name) const {
    const auto found = settings.find(name);
    const auto frames = frameLists.find(name);
    return ready && found != settings.end() && frames != frameLists.end() && !frames->second.empty() &&
           found->second.framerate > 0 && !found->second.loop;
}

std::uint32_t AnimatedSprite::currentCell() const {
    if (!currentFrames || mFrameIndex >= currentFrames->size())
        return 0;
    return (*currentFrames)[mFrameIndex];
}

void AnimatedSprite::update() {
    if (!ready)
        return;
    // Before the step, so that a new animation is timed by its own speed. It also runs while
    // playing is false, so a paused sprite still takes over what was queued.
    commitQueuedAnimation();
    if (playing)
        updateAnimation();
}

void AnimatedSprite::commitQueuedAnimation() {
    if (!pending)
        return;
    // A non-interruptible animation gives way only at its first frame.
    if (!mCurrentInterrupt && mFrameIndex != 0)
        return;
    mCurrentLoop = mNextLoop;
    mCurrentInterrupt = mNextInterrupt;
    mCurrentAnimationSpeed = mNextAnimationSpeed;
    currentFrames = nextFrames;
    // Time gathered under the old speed must not count towards the new animation's first step. The
    // frame index, however, carries over if it fits: index 3 stays 3 in a list of 6 but becomes 0
    // in a list of 2.
    elapsed = 0.0f;
    if (currentFrames && mFrameIndex >= currentFrames->size())
        mFrameIndex = 0;
    pending = false;
}

// wrapped is 1 when a looping animation starts over and 0 when one that does not loop has
// finished.
void AnimatedSprite::announceEnd(std::int32_t wrapped) {
    Event event(EventAnimationEnded);
    event.animationEnded.sender = this;
    event.animationEnded.wrapped = wrapped;
    announce(event);
}

void AnimatedSprite::updateAnimation() {
    // finished is set by a step, and the notice goes out at the next update, so the last frame has
    // been applied before handlers hear of the end.
    if (finished) {
        if (endNoticePending) {
            announceEnd(0);
            endNoticePending = false;
        }
        return;
    }
    if (!currentFrames || currentFrames->empty())
        return;
    elapsed += gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
    // Despite its name mCurrentAnimationSpeed is seconds per frame. An update moves by at most one
    // frame and drops the remaining time: 0.25 s at 0.1 s per frame is one step, not two.
    if (elapsed / mCurrentAnimationSpeed >= 1.0f) {
        elapsed = 0.0f;
        const std::uint32_t last = static_cast<std::uint32_t>(currentFrames->size()) - 1;
        // For a time-driven sprite flag 0 steps forward, 1 steps backward and 3 holds the frame.
        // Other sprites ignore the flag and run forward.
        const bool backward = timeDriven && mTimeFlag == 1;
        const bool hold = timeDriven && mTimeFlag == 3;
        const bool forward = !timeDriven || mTimeFlag == 0;
        if (backward) {
            if (mFrameIndex > 0)
                --mFrameIndex;
            else if (mCurrentLoop)
                mFrameIndex = last;
            else
                finished = true;
        } else if (forward) {
            if (mFrameIndex < last) {
                ++mFrameIndex;
            } else if (mCurrentLoop) {
                announceEnd(1);
                // After the handlers, whatever they played.
                mFrameIndex = 0;
            } else {
                finished = true;
            }
        } else if (!hold) {
            std::fprintf(stderr, "AnimatedSprite::updateAnimation() - ERROR, no timeflag found\n");
        }
    }
    // Runs even when no step was due, so a newly committed animation shows its frame without
    // waiting for its first step.
    applyCurrentCell();
}

// Shows the current frame's cell by one of three ways: rewriting a mesh of the sprite's own
// choosing, picking a quad from the array shared by its grid, or rewriting a private quad.
void AnimatedSprite::applyCurrentCell() {
    if (!mesh || !currentFrames || mFrameIndex >= currentFrames->size())
        return;
    const std::uint32_t cell = (*currentFrames)[mFrameIndex];
    const Vector4 rect = sheetCell(static_cast<float>(cell), static_cast<float>(mCol), static_cast<float>(mRow));
    // A mesh given in SquareMesh's place is rewritten as ever.
    if (mesh != SquareMesh) {
        hideCell();
        mesh->setUVRect(rect);
        return;
    }
    // Each cell a quad of one vertex array shared by every sheet of these columns and rows: a
    // quad of each sprite's own cost a vertex-array switch at every draw and a buffer refill at
    // every step. Sheets beyond the shared quads (and cells beyond the sheet) get a quad of the
    // sprite's own.
    const std::int64_t cells = std::int64_t(mCol) * mRow;
    if (std::int64_t(cell) < cells) {
        const std::shared_ptr<Mesh>& held = cellQuads();
        // Keeps the shared array already in use and so avoids asking sheetQuads again at every
        // update. Each cell has four vertices, so a 4 x 2 sheet needs 32.
        const bool heldFits = held && held != mOwnQuad && held->uploaded && held->vertexCount == 4 * cells;
        if (heldFits) {
            showCell(held, static_cast<std::int32_t>(cell), rect);
            return;
        }
        if (const std::shared_ptr<Mesh> quads = sheetQuads(mCol, mRow)) {
            showCell(quads, static_cast<std::int32_t>(cell), rect);
            return;
        }
    }
    // Made once, on first need, and rewritten from then on. It holds a single quad, hence index 0
    // below.
    if (!mOwnQuad) {
        mOwnQuad = makeQuadMesh();
        mOwnQuad->upload();
    }
    mOwnQuad->setUVRect(rect);
    showCell(mOwnQuad, 0, rect);
}

void AnimatedSprite::draw() {
    if (!ready)
        return;
    // The shared quads go with the context that made them.
    if (const std::shared_ptr<Mesh>& quads = cellQuads(); quads && !quads->uploaded)
        applyCurrentCell();
    Sprite::draw();
}

bool AnimatedSprite::appendDrawKey(DrawKey& key) const {
    if (!ready) {
        // A lone 0 stands for a sprite that draws nothing, and a ready one starts with 1, so
        // becoming ready changes the key.
        key.addInt(0);
        return true;
    }
    // Quads lost with their context are made again by the next draw.
    if (const std::shared_ptr<Mesh>& quads = cellQuads(); quads && !quads->uploaded)
        return false;
    key.addInt(1);
    return Sprite::appendDrawKey(key);
}

void AnimatedSprite::drawOutline() {
    if (!ready || !mOwner)
        return;
    const float size = mOwner->mOutlineSize;
    // The outline size is divided by the grid because one cell covers only that share of the
    // sheet: 0.08 on 4 columns becomes 0.02 across.
    drawWithOutlineShader(debugShader, mCol != 0 ? size / static_cast<float>(mCol) : size,
                          mRow != 0 ? size / static_cast<float>(mRow) : size, nullptr);
}

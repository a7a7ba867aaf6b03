/*
 * Follows one picked entity per panel and turns its dump into text on screen. pickEntity sets
 * mPicked, update drops an entity that left the scene and dumps into mStream, refreshText hands
 * that stream to the font texture, and draw renders it. The order matters within a frame:
 * mTextDirty tells refreshText that the text changed, and draw clears it. The two panel classes
 * share these steps and differ in how they dump, whether they echo and when a live dump is
 * repeated.
 */
#include "debug/DebugConsolePanel.h"

#include "core/Engine.h"
#include "data/PropertyPrinter.h"
#include "debug/DebugDrawing.h"
#include "graphics/FontTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Text.h"
#include "scene/BufferList.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr float kMargin = 8.0f;

// Compares the pointer with both lists and never reads through it, so it can be asked about an
// entity that was already deleted. One still waiting in mEntitiesToAdd counts as present.
bool isInCurrentScene(const Entity* entity) {
    const Scene* scene = gEngine ? gEngine->mCurrentScene : nullptr;
    if (!scene)
        return false;
    const auto holds = [entity](const std::vector<Entity*>& list) {
        return std::find(list.begin(), list.end(), entity) != list.end();
    };
    return holds(scene->mEntities) || holds(scene->mEntitiesToAdd);
}

// Writes to the given buffer directly instead of through std::cout, so an echoed dump does not
// pass through whatever buffer std::cout has at that moment.
void writeTo(std::streambuf* out, const std::string& text) {
    if (!out || text.empty())
        return;
    out->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    out->pubsync();
}

// Without touching std::cout's format flags, which the whole program shares.
const char* truthWord(bool value) {
    return value ? "true" : "false";
}

} // namespace

DebugConsolePanel::~DebugConsolePanel() {
    delete mBackground;
    delete mText;
}

bool DebugConsolePanel::initialize(Vector2 fractions, int fontSize) {
    if (mInitialised)
        return true;
    // The fractions give half extents: (0.25, 0.25) makes a scale of (320, 180), and the wrap
    // length below becomes 2 * (320 - 8) = 624, the full width less a margin on each side.
    mBackground = debugdraw::makeBackground(Vector2(fractions.x * 1280.0f, fractions.y * 720.0f));
    mText = debugdraw::makeText(fontSize);
    // The panel is narrower than the 320 pixels its text used to wrap at, so lines ran past it.
    if (FontTexture* font = mText->getFontTexture().get())
        font->wrapLength = static_cast<int>(2.0f * (mBackground->scale.x - kMargin));
    mInitialised = true;
    return true;
}

void DebugConsolePanel::draw() {
    if (!debugdraw::canDraw()) {
        mTextDirty = false;
        return;
    }
    debugdraw::drawBackground(mBackground);
    // The scale holds half extents and y grows upward: a panel at (0, 0) with scale (320, 180)
    // starts its text at (-312, 172).
    if (mText && mBackground) {
        // Top-left in the panel: a short dump no longer floats in the middle of it.
        const Vector2 topLeft(mBackground->position.x - mBackground->scale.x + kMargin,
                              mBackground->position.y + mBackground->scale.y - kMargin);
        debugdraw::drawTextFrom(*mText, topLeft);
    }
    mTextDirty = false;
}

void DebugConsolePanel::pickEntity() {
    // Picking with no scene shown picks none instead of asking a scene that is not there.
    Scene* scene = gEngine ? gEngine->mCurrentScene : nullptr;
    mPicked = scene ? scene->getEntityUnderMouse() : nullptr;
    mNeedsUpdate = true;
}

void DebugConsolePanel::reset() {
    if (!mPicked)
        return;
    mPicked = nullptr;
    mShown = nullptr;
    mStream.str("");
    mStream.clear();
    mTextDirty = true;
}

void DebugConsolePanel::setPosition(Vector2 position, Vector2 offset) {
    if (mBackground)
        mBackground->position = position + offset;
    if (mText && mText->getSprite())
        mText->getSprite()->position = position + offset + Vector2(35.0f, -45.0f);
}

std::string DebugConsolePanel::shownText() const {
    return mText && mText->getFontTexture() ? mText->getFontTexture()->text : std::string();
}

void DebugConsolePanel::dropEntityThatLeft() {
    if (mPicked && !isInCurrentScene(mPicked)) {
        mPicked = nullptr;
        mShown = nullptr;
        mStream.str("");
        mStream.clear();
        mTextDirty = true;
    }
    if (mShown && mShown != mPicked && !isInCurrentScene(mShown))
        mShown = nullptr;
}

// With live update, a changed pick is dumped at once, an unchanged one is dumped again and
// compared, and a pick of nothing empties the panel. Without it, a dump happens only after
// pickEntity set mNeedsUpdate, so the text keeps the entity's state from that moment.
void DebugConsolePanel::updatePanel(std::streambuf* consoleBuffer, std::streambuf* standardOutput, bool echo,
                                    bool refreshOnlyWithHistory) {
    dropEntityThatLeft();
    if (mLiveUpdate) {
        if (mPicked && mPicked != mShown) {
            mStream.str("");
            mStream.clear();
            dump(*mPicked, mStream, consoleBuffer);
            mShown = mPicked;
            mTextDirty = true;
            if (echo)
                writeTo(standardOutput, mStream.str());
        } else if (mPicked && (!refreshOnlyWithHistory || mPicked->mEntityBuffer)) {
            // Dumped aside first, so that mStream, mTextDirty and the echo are touched only when
            // the text differs from the one shown.
            std::stringstream fresh;
            dump(*mPicked, fresh, consoleBuffer);
            if (fresh.str() != mStream.str()) {
                mStream.str(fresh.str());
                mTextDirty = true;
                if (echo)
                    writeTo(standardOutput, mStream.str());
            }
        } else if (!mPicked && mShown) {
            mStream.str("");
            mStream.clear();
            mShown = nullptr;
            mTextDirty = true;
        }
    } else if (mNeedsUpdate) {
        mStream.str("");
        mStream.clear();
        if (mPicked) {
            dump(*mPicked, mStream, consoleBuffer);
            if (echo)
                writeTo(standardOutput, mStream.str());
        }
        mShown = mPicked;
        mTextDirty = true;
    }
    mNeedsUpdate = false;
}

void DebugConsolePanel::setShownText(const char* emptyText) {
    if (!mTextDirty || !mText || !mText->getFontTexture())
        return;
    const std::string dumped = mStream.str();
    mText->getFontTexture()->setText(dumped.empty() ? emptyText : dumped);
}

void PropertyPanel::update(std::streambuf* consoleBuffer, std::streambuf* standardOutput) {
    updatePanel(consoleBuffer, standardOutput, true, false);
}

void PropertyPanel::refreshText() {
    setShownText("No property selected");
}

void PropertyPanel::toggleLiveUpdate() {
    DebugConsolePanel::toggleLiveUpdate();
    std::cout << "PropertyPanel LiveUpdate: " << truthWord(mLiveUpdate) << "\n";
}

void PropertyPanel::dump(Entity& entity, std::ostream& out, std::streambuf* consoleBuffer) {
    // The printer writes to the standard output: point it at the panel's stream meanwhile.
    std::streambuf* before = std::cout.rdbuf(out.rdbuf());
    printProperties(entity.getProperties(), entity);
    // The console's buffer goes back in, or the one found on entry if there is none. Left as it
    // was, std::cout would keep writing into the panel's stream, which for a live comparison is a
    // local that is about to be destroyed.
    std::cout.rdbuf(consoleBuffer ? consoleBuffer : before);
}

// No echo here, and a live panel repeats the dump only for an entity with an mEntityBuffer:
// without one the text is a fixed line.
void BufferPanel::update(std::streambuf* consoleBuffer, std::streambuf* standardOutput) {
    updatePanel(consoleBuffer, standardOutput, false, true);
}

void BufferPanel::refreshText() {
    setShownText("No bufferList selected");
}

void BufferPanel::toggleLiveUpdate() {
    DebugConsolePanel::toggleLiveUpdate();
    std::cout << "BufferPanel LiveUpdate: " << truthWord(mLiveUpdate) << "\n";
}

void BufferPanel::dump(Entity& entity, std::ostream& out, std::streambuf* /*consoleBuffer*/) {
    if (entity.mEntityBuffer)
        entity.mEntityBuffer->printBuffers(out);
    else
        out << "No bufferList available\n";
}

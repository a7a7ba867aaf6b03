/*
 * Captures the program's text output, passes it on to the real output and the engine's log, and
 * shows it in an overlay with two side panels. std::cout and the redirected C output both end in
 * capture, which gathers text in mStream. Each update moves that text to the log and to mBuffer,
 * cuts full pages from it, and draws only while the console is open. Key events open and close it,
 * turn pages, switch panels and move the current scene's camera. initialize installs the capture,
 * and it must be undone before the object dies.
 */
#include "debug/DebugConsole.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "debug/DebugDrawing.h"
#include "debug/DebugFPS.h"
#include "graphics/FontTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Text.h"
#include "platform/Keys.h"
#include "platform/StandardOutput.h"
#include "scene/Scene.h"

#include <algorithm>
#include <iostream>

namespace {

// The upper limit of the wrap width; layout lowers it when panels narrow the background.
constexpr int kTextWrap = 1240;
constexpr float kTextMarginX = 10.0f;
constexpr float kTextMarginY = 8.0f;

bool flagSetting(const char* key) {
    return getGlobalInt(key, 0) != 0;
}

} // namespace

// ---- capture ----

DebugConsole::CaptureBuffer::int_type DebugConsole::CaptureBuffer::overflow(int_type character) {
    // End-of-file means there is no character to store. Anything but eof has to be returned, as
    // eof reports failure and would put std::cout in an error state.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    const char byte = traits_type::to_char_type(character);
    mConsole.capture(&byte, 1);
    return character;
}

std::streamsize DebugConsole::CaptureBuffer::xsputn(const char* data, std::streamsize size) {
    if (size > 0)
        mConsole.capture(data, static_cast<std::size_t>(size));
    // The full size is reported because a smaller count would make the stream set its bad bit.
    return size;
}

void DebugConsole::capture(const char* data, std::size_t size) {
    mStream.append(data, size);
    // Written through at once: held until the frame's end, it was lost when the program died.
    if (mStandardOutput) {
        // Goes to the buffer std::cout had before the capture; writing to std::cout here would
        // lead straight back into this method.
        mStandardOutput->sputn(data, static_cast<std::streamsize>(size));
        mStandardOutput->pubsync();
    }
}

// A static function, so it can serve as a plain callback; `console` is the `this` that initialize
// handed over.
void DebugConsole::captureFromC(void* console, const char* data, std::size_t size) {
    static_cast<DebugConsole*>(console)->capture(data, size);
}

void DebugConsole::restoreStandardOutput() {
    // Makes a second call harmless, and keeps a console that never started capturing from giving
    // std::cout a buffer it never took.
    if (!mCapturing)
        return;
    platform::restoreStandardOutput();
    std::cout.rdbuf(mStandardOutput);
    mCapturing = false;
}

// ---- life ----

DebugConsole::~DebugConsole() {
    // From here on no key event may reach this object, and std::cout must let go of mCapture
    // before that member is destroyed.
    gInput.unsubscribe(EventKey, this);
    restoreStandardOutput();
    // The last frame's text has not reached the log yet.
    if (gEngine && !mStream.empty())
        gEngine->log(mStream);
    delete mBackground;
    delete mText;
}

bool DebugConsole::initialize() {
    // A second run would take mCapture for the standard output, and capture would then call itself
    // without end.
    if (mInitialised)
        return true;
    mZoomSpeed = getGlobalFloat("DebugConsole_CameraZoomSpeed", 0.0f);
    mMoveSpeed = getGlobalFloat("DebugConsole_CameraMoveSpeed", 0.0f);
    // Below 0 a page would never fill.
    mMaxLine = std::max(0, static_cast<int>(getGlobalInt("DebugConsole_MaxLine", 0)));
    mPropertyPanelOn = flagSetting("DebugConsole_PropPanelOn");
    mBufferPanelOn = flagSetting("DebugConsole_BufPanelOn");
    mMinimized = flagSetting("DebugConsole_IsMinimized");

    mBackground = debugdraw::makeBackground(Vector2(635.0f, 144.0f));
    mText = debugdraw::makeText(static_cast<int>(getGlobalInt("DebugConsole_FontSize", 0)));
    if (FontTexture* font = mText->getFontTexture().get())
        font->wrapLength = kTextWrap;
    mPropertyPanel.initialize(Vector2(0.1f, 0.49f), 9);
    mBufferPanel.initialize(Vector2(0.1f, 0.49f), 15);
    // Needs the background, the text and the panel flags from above, and replaces the wrap length
    // just set with one that fits the background.
    layout(mHomePosition);
    subscribeKeys();

    // The old buffer has to be saved before it is replaced, since capture and
    // restoreStandardOutput both use it.
    mStandardOutput = std::cout.rdbuf();
    std::cout.rdbuf(&mCapture);
    platform::redirectStandardOutput(&DebugConsole::captureFromC, this);
    mCapturing = true;
    std::cout << "DebugConsole Loaded\n";
    mInitialised = true;
    return true;
}

void DebugConsole::subscribeKeys() {
    gInput.subscribe(EventKey, this, &DebugConsole::onKeyPressed);
}

// ---- the frame ----

void DebugConsole::update() {
    std::string text;
    // Emptied before the log call, so text printed during the rest of this frame gathers for the
    // next one instead of being lost.
    text.swap(mStream);
    if (gEngine)
        gEngine->log(text);
    // Comes before the panels' updates, so after a scene change they are reset before they run
    // again.
    followCurrentScene();
    mBuffer += text;
    // Cut every frame, open or not: the text waiting for the console to open grew without end.
    splitPages();
    if (!mOpen)
        return;
    if (mPropertyPanelOn)
        mPropertyPanel.update(&mCapture, mStandardOutput);
    if (mBufferPanelOn)
        mBufferPanel.update(&mCapture, mStandardOutput);
    refreshText();
    if (mBackground && mText && debugdraw::canDraw()) {
        debugdraw::drawBackground(mBackground);
        debugdraw::drawTextFrom(*mText, mTextTopLeft);
        if (mPropertyPanelOn)
            mPropertyPanel.draw();
        if (mBufferPanelOn)
            mBufferPanel.draw();
    }
}

void DebugConsole::splitPages() {
    // With mMaxLine 2 a page has three lines: seven finished lines make two pages, and the seventh
    // stays in mBuffer.
    const std::size_t linesPerPage = static_cast<std::size_t>(mMaxLine) + 1;
    std::size_t pageStart = 0;
    std::size_t lines = 0;
    for (std::size_t end = mBuffer.find('\n'); end != std::string::npos; end = mBuffer.find('\n', end + 1)) {
        if (++lines == linesPerPage) {
            mPages.push_back(mBuffer.substr(pageStart, end + 1 - pageStart));
            pageStart = end + 1;
            lines = 0;
        }
    }
    // Cut once after the loop, because the positions found there refer to the uncut text.
    mBuffer.erase(0, pageStart);
    if (mPages.size() > kMaxPages)
        mPages.erase(mPages.begin(), mPages.begin() + static_cast<std::ptrdiff_t>(mPages.size() - kMaxPages));
    // Dropping old pages can leave the index past the oldest one, so it is pulled back.
    mPageIndex = std::min<unsigned>(mPageIndex, static_cast<unsigned>(mPages.size()));
}

void DebugConsole::refreshText() {
    if (mText && mText->getFontTexture()) {
        FontTexture& font = *mText->getFontTexture();
        if (mMinimized)
            font.setText("Tray Minimized");
        else if (mPageIndex >= 1 && mPageIndex <= mPages.size())
            font.setText(mPages[mPages.size() - mPageIndex]);
        else
            font.setText(mBuffer.empty() ? " " : mBuffer);
    }
    if (mPropertyPanelOn)
        mPropertyPanel.refreshText();
    if (mBufferPanelOn)
        mBufferPanel.refreshText();
}

std::string DebugConsole::shownText() const {
    return mText && mText->getFontTexture() ? mText->getFontTexture()->text : std::string();
}

// ---- keys ----

bool DebugConsole::claimsKey(int code) const {
    if (!mOpen || !gInput.isHeld(vk::Control))
        return false;
    // These are the Ctrl combinations that onKeyPressed handles in its switch, so a case added
    // there belongs here too. Ctrl+Q is not claimed.
    switch (code) {
    case vk::LeftButton:
    case 'B': case 'C': case 'M': case 'N': case 'V': case 'X': case 'Z':
        return true;
    default:
        return false;
    }
}

void DebugConsole::onKeyPressed(Event event) {
    if (event.kind != EventKey)
        return;
    const int code = event.key.code;
    const bool pressed = event.key.status == KeyPressed;
    const bool ctrlHeld = gInput.isHeld(vk::Control);
    if (code == 'Q' && pressed && ctrlHeld) {
        if (mOpen) {
            mOpen = false;
            // The saved view belongs to mScene, so it is put back only while that is still the
            // current scene. The pointers are compared before mScene is used.
            if (mScene && gEngine && mScene == gEngine->mCurrentScene) {
                mScene->cameraZoom = mSavedZoom;
                mScene->cameraPos = mSavedCameraPos;
            }
            if (mFps)
                mFps->mVisible = false;
            return;
        }
        // Opening runs on through the code below, where Q matches no case; closing has already
        // returned.
        mOpen = true;
        followCurrentScene();
        if (mFps)
            mFps->mVisible = true;
    }
    if (!mOpen)
        return;
    if (pressed && ctrlHeld) {
        switch (code) {
        case vk::LeftButton:
            mPropertyPanel.pickEntity();
            mBufferPanel.pickEntity();
            break;
        case 'C': mPropertyPanel.toggleLiveUpdate(); break;
        case 'V': mBufferPanel.toggleLiveUpdate(); break;
        case 'B':
            mPropertyPanelOn = !mPropertyPanelOn;
            layout(mHomePosition);
            break;
        case 'N':
            mBufferPanelOn = !mBufferPanelOn;
            layout(mHomePosition);
            break;
        case 'M':
            mMinimized = !mMinimized;
            layout(mHomePosition);
            break;
        case 'X':
            // X steps to older pages and stops at the oldest; Z steps back towards the running
            // buffer at 0.
            if (!mPages.empty() && mPageIndex < mPages.size())
                ++mPageIndex;
            break;
        case 'Z':
            if (!mPages.empty() && mPageIndex >= 1)
                --mPageIndex;
            break;
        default:
            break;
        }
    }
    // Called for each event that gets this far, with or without Ctrl; onKeyHeld itself turns away
    // those that are not held keys.
    onKeyHeld(event);
}

void DebugConsole::onKeyHeld(Event event) {
    if (event.kind != EventKey || event.key.status != KeyHeld)
        return;
    // A held key can arrive before the next update, so the scene is checked here too: the camera
    // moved is the current one, and its view is saved before the first move.
    followCurrentScene();
    if (!mScene || !gEngine)
        return;
    // A time scale of 0 makes the step 0, so the camera then stands still.
    const float step = static_cast<float>(gEngine->mTimeScale) *
                       static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale);
    switch (event.key.code) {
    case 'I': mScene->cameraPos.y += mMoveSpeed * step; break;
    case 'K': mScene->cameraPos.y -= mMoveSpeed * step; break;
    case 'J': mScene->cameraPos.x -= mMoveSpeed * step; break;
    case 'L': mScene->cameraPos.x += mMoveSpeed * step; break;
    case 'U': mScene->cameraZoom += mZoomSpeed * step; break;
    case 'O': mScene->cameraZoom -= mZoomSpeed * step; break;
    default: break;
    }
}

// ---- placing ----

void DebugConsole::layout(Vector2 anchor) {
    const float x = anchor.x;
    const float y = anchor.y;
    // Panels take room from the right while the left edge stays at x - 635: no panel spans x - 635
    // to x + 635, one panel ends at x + 365 (centre x - 135, half width 500), and two end at x +
    // 105.
    const int panels = (mPropertyPanelOn ? 1 : 0) + (mBufferPanelOn ? 1 : 0);
    float backgroundX = x;
    float halfWidth = 635.0f;
    if (panels == 2) {
        backgroundX = x - 265.0f;
        halfWidth = 370.0f;
    } else if (panels == 1) {
        backgroundX = x - 135.0f;
        halfWidth = 500.0f;
    }
    const Vector2 textPosition = mMinimized ? Vector2(x - 580.0f, y - 143.0f) : Vector2(x, y - 30.0f);
    // The bottom edge stays at y - 153 in both states: -9 - 144 when full and -142 - 11 when
    // minimized.
    const float backgroundY = mMinimized ? y - 142.0f : y - 9.0f;
    const float halfHeight = mMinimized ? 11.0f : 144.0f;
    if (mBackground) {
        mBackground->position = Vector2(backgroundX, backgroundY);
        mBackground->scale = Vector2(halfWidth, halfHeight);
    }
    if (mText && mText->getSprite())
        mText->getSprite()->position = textPosition;
    // The text reads from the background's top-left corner and wraps inside it: centred on its
    // position, short text floated mid-screen, and at 1240 pixels lines ran under the panels.
    mTextTopLeft = Vector2(backgroundX - halfWidth + kTextMarginX,
                           backgroundY + halfHeight - (mMinimized ? 0.0f : kTextMarginY));
    if (mText && mText->getFontTexture())
        mText->getFontTexture()->wrapLength =
            std::min(kTextWrap, static_cast<int>(2.0f * (halfWidth - kTextMarginX)));

    // A single panel takes the outer place, whichever it is; with both on, the buffer panel moves
    // in to 240. A hidden panel may keep an old position, because switching it on calls layout
    // again.
    if (panels == 1) {
        if (mPropertyPanelOn)
            mPropertyPanel.setPosition(anchor, Vector2(500.0f, 200.0f));
        else
            mBufferPanel.setPosition(anchor, Vector2(500.0f, 200.0f));
    } else {
        mPropertyPanel.setPosition(anchor, Vector2(500.0f, 200.0f));
        mBufferPanel.setPosition(anchor, Vector2(240.0f, 200.0f));
    }
}

void DebugConsole::followCurrentScene() {
    Scene* current = gEngine ? gEngine->mCurrentScene : nullptr;
    if (mScene == current)
        return;
    // The panels start afresh, so that nothing they hold from the scene just left is carried into
    // the new one.
    mPropertyPanel.reset();
    mBufferPanel.reset();
    mScene = current;
    if (current) {
        // Taken once per scene change, not at each opening, so this is the view that closing the
        // console brings back. Without a scene the old values stay but are not used, as mScene is
        // null.
        mSavedZoom = current->cameraZoom;
        mSavedCameraPos = current->cameraPos;
    }
}

// The window, GL context and message queue over SDL2.
#include "platform/NativeWindow.h"

#include "platform/Keys.h"
#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <vector>

namespace platform {

namespace {

// Null means no window; the functions below test for that, so most of them do nothing or return a
// fallback when called too early or after destroyNativeWindow.
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
// Keeps the text of the last recorded failure; a later success does not clear it.
std::string gLastError;
std::deque<Message> gPending;  // messages made from one SDL event beyond the first
// A latch, not a counter: two posts before the next peekMessage give a single Quit.
bool gQuitPosted = false;
// SDL can report one close twice, as a window close event and as SDL_QUIT once the last window is
// closed. Both cases share this flag, so the game gets one Close per window; createNativeWindow
// resets it.
bool gCloseSeen = false;
bool gAcceptDrops = false;
bool gAcceptTouch = false;
int gCursorCounter = 0;

bool altHeld() {
    return (SDL_GetModState() & KMOD_ALT) != 0;
}

// Alt combinations and Alt itself are system keys. F10 is not: nothing here takes it for a
// menu key, and the input recorder reads its file back with it.
bool isSystemKey(int virtualKey) {
    // The key itself is tested as well as the modifier state, because on the release of Alt that
    // state may already be clear.
    return virtualKey == vk::Alt || altHeld();
}

int buttonCode(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return vk::LeftButton;
    case SDL_BUTTON_RIGHT: return vk::RightButton;
    case SDL_BUTTON_MIDDLE: return vk::MiddleButton;
    default: return 0;
    }
}

// SDL also makes mouse events out of touches and gives them this special mouse id. The mark lets
// the receiver tell them from a real mouse.
std::uint32_t touchMark(Uint32 which) {
    return which == SDL_TOUCH_MOUSEID ? kTouchMouseSignature : 0u;
}

// Code points of UTF-8 text; a broken sequence gives its bytes one by one.
std::vector<int> codePoints(const char* text) {
    std::vector<int> points;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; bytes[i] != 0;) {
        unsigned char lead = bytes[i];
        // The lead byte's high bits give the sequence length: 0xC3 gives 2, 0xE2 gives 3. A stray
        // continuation byte such as 0xA9 gives 0 and is handled as broken.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0;
        // A truncated sequence cannot run past the end of the text: the terminating zero fails the
        // continuation test and stops the loop.
        for (int k = 1; valid && k < length; ++k)
            valid = (bytes[i + static_cast<std::size_t>(k)] & 0xC0) == 0x80;
        if (!valid) {
            // Advancing by one byte only lets decoding pick up again at the next byte, which may
            // start a good sequence.
            points.push_back(lead);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 the lead leaves 3, and the loop below makes (3 << 6) | 0x29 =
        // 233.
        int point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (bytes[i + static_cast<std::size_t>(k)] & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// SDL gives finger positions as fractions of the window, while the game gets hundredths of a pixel
// in screen coordinates. With the window at x 100 and 800 wide, a finger at 0.5 gives (100 + 400)
// * 100 = 50000.
TouchPoint touchPointOf(const SDL_TouchFingerEvent& finger, std::uint32_t flags) {
    int wx = 0, wy = 0, w = 1, h = 1;
    if (gWindow) {
        SDL_GetWindowPosition(gWindow, &wx, &wy);
        SDL_GetWindowSize(gWindow, &w, &h);
    }
    TouchPoint point;
    point.x = static_cast<std::int32_t>((static_cast<float>(wx) + finger.x * static_cast<float>(w)) * 100.0f);
    point.y = static_cast<std::int32_t>((static_cast<float>(wy) + finger.y * static_cast<float>(h)) * 100.0f);
    // Contact ids start at 0 in SDL; 0 means "no point" to the game.
    point.id = static_cast<std::uint32_t>(finger.fingerId) + 1u;
    point.flags = flags;
    return point;
}

// Turns one SDL event into messages; false when it means nothing to the game.
bool translate(const SDL_Event& event, Message& out) {
    // Clears whatever the caller's message held before. The message is therefore overwritten even
    // when the result is false.
    out = Message{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = virtualKeyFromSdl(event.key.keysym.sym);
        if (key == 0)
            return false;
        bool down = event.type == SDL_KEYDOWN;
        bool system = isSystemKey(key);
        out.type = down ? (system ? MessageType::SysKeyDown : MessageType::KeyDown)
                        : (system ? MessageType::SysKeyUp : MessageType::KeyUp);
        out.key = key;
        // Backspace, Enter and Tab also type their control characters.
        if (down && !system && (key == vk::Backspace || key == vk::Enter || key == vk::Tab)) {
            // The character waits in gPending while the KeyDown is returned, so the game sees the
            // key first and its character on a following peek. With Alt held no character is made.
            Message character;
            character.type = MessageType::Char;
            character.key = key;
            gPending.push_back(character);
        }
        return true;
    }
    case SDL_TEXTINPUT: {
        // One text event can carry several characters, but one call returns one message. For "ab"
        // the 'a' is returned now and the 'b' is queued for the next peek.
        std::vector<int> points = codePoints(event.text.text);
        if (points.empty())
            return false;
        out.type = MessageType::Char;
        out.key = points[0];
        for (std::size_t i = 1; i < points.size(); ++i) {
            Message more;
            more.type = MessageType::Char;
            more.key = points[i];
            gPending.push_back(more);
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        out.type = MessageType::MouseMove;
        out.x = event.motion.x;
        out.y = event.motion.y;
        out.extraInfo = touchMark(event.motion.which);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.key = buttonCode(event.button.button);
        if (out.key == 0)
            return false;
        // The window asks for no double clicks: every click is a plain button message.
        out.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::ButtonDown : MessageType::ButtonUp;
        out.x = event.button.x;
        out.y = event.button.y;
        out.extraInfo = touchMark(event.button.which);
        return true;
    case SDL_MOUSEWHEEL:
        out.type = MessageType::MouseWheel;
        // One wheel step counts as 120, so two steps up give 240. A flipped direction means SDL
        // has reversed the sign, and it is turned back here. Purely horizontal scrolling has y 0
        // and is dropped by the return below.
        out.wheelDelta = (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * 120;
        out.extraInfo = touchMark(event.wheel.which);
        return out.wheelDelta != 0;
    case SDL_DROPFILE: {
        bool wanted = gAcceptDrops && event.drop.file;
        if (wanted) {
            out.type = MessageType::DropFiles;
            out.path = event.drop.file;
        }
        // SDL2 leaves the dropped path's memory to whoever receives the event, so it is freed
        // whether or not the drop was wanted.
        SDL_free(event.drop.file);
        return wanted;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!gAcceptTouch)
            return false;
        std::uint32_t flags = event.type == SDL_FINGERDOWN ? TouchDown : event.type == SDL_FINGERUP ? TouchUp : TouchMove;
        out.type = MessageType::Touch;
        out.touch = touchPointOf(event.tfinger, flags);
        return true;
    }
    case SDL_QUIT:
        // A close request from outside the window (the session ending, an interrupt).
        if (gCloseSeen)
            return false;
        gCloseSeen = true;
        out.type = MessageType::Close;
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (gCloseSeen)
                return false;
            gCloseSeen = true;
            out.type = MessageType::Close;
            return true;
        // SDL sends this for every size change, including those the program makes itself through
        // moveWindow; SDL_WINDOWEVENT_RESIZED would miss the latter.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = MessageType::Size;
            out.x = event.window.data1;
            out.y = event.window.data2;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = MessageType::Activate; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = MessageType::Deactivate; return true;
        // Entering and leaving share one message type; inClient tells them apart.
        case SDL_WINDOWEVENT_ENTER: out.type = MessageType::HitTest; out.inClient = true; return true;
        case SDL_WINDOWEVENT_LEAVE: out.type = MessageType::HitTest; out.inClient = false; return true;
        case SDL_WINDOWEVENT_EXPOSED: out.type = MessageType::Paint; return true;
        default: return false;
        }
    default:
        return false;
    }
}

// The game's icon: a green tile with a light crate on it.
SDL_Surface* makeIcon() {
    const int size = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return nullptr;
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    // The pitch is in bytes and a pixel takes 4, so this is the row step in pixels. It may exceed
    // the width if rows are padded.
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool border = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            bool crate = x >= 9 && x < 23 && y >= 9 && y < 23;
            // The crate covers pixels 9 to 22 both ways. Its darker parts are a frame two pixels
            // wide and the two diagonals; x + y == 31 runs from (9, 22) to (22, 9).
            bool crateEdge = crate && (x < 11 || y < 11 || x >= 21 || y >= 21 || x == y || x + y == 31);
            Uint8 r = 58, g = 128, b = 74;
            // Later colours overwrite earlier ones. Edge pixels are crate pixels too, so the edge
            // test has to come last.
            if (border) { r = 32; g = 84; b = 48; }
            if (crate) { r = 224; g = 186; b = 120; }
            if (crateEdge) { r = 150; g = 104; b = 52; }
            pixels[y * pitch + x] = SDL_MapRGBA(icon->format, r, g, b, 255);
        }
    return icon;
}

} // namespace

bool createNativeWindow(const std::string& title, int width, int height) {
    // The second attempt leaves out game controllers, so a failure there does not keep the window
    // from opening.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        gLastError = SDL_GetError();
        return false;
    }
    // These have to be set before SDL_CreateWindow, because SDL may choose the window's pixel
    // format from them at creation.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Created hidden, so the caller can finish the setup before showWindow makes it visible.
    gWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!gWindow) {
        gLastError = SDL_GetError();
        return false;
    }
    gCloseSeen = false;
    gQuitPosted = false;
    // Drops start disabled for each new window, so acceptDroppedFiles(true) has to be called after
    // this function.
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    return true;
}

bool createGLContext(int major, int minor) {
    if (!gWindow)
        return false;
    // A positive major asks for that version with the compatibility profile. Otherwise the
    // attributes are reset, so a version requested by an earlier attempt does not linger, and the
    // depth, stencil and double-buffer settings lost in the reset are set again.
    if (major > 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    } else {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    // The new context is created before the old one is deleted, so when creation fails gContext
    // still holds the previous one.
    SDL_GLContext context = SDL_GL_CreateContext(gWindow);
    if (!context) {
        gLastError = SDL_GetError();
        return false;
    }
    if (gContext)
        SDL_GL_DeleteContext(gContext);
    gContext = context;
    // False here does not undo the replacement: gContext already holds the new context.
    return SDL_GL_MakeCurrent(gWindow, gContext) == 0;
}

bool makeGLContextCurrent() {
    return gWindow && gContext && SDL_GL_MakeCurrent(gWindow, gContext) == 0;
}

bool isGLContextCurrent() {
    return gContext != nullptr && SDL_GL_GetCurrentContext() == gContext;
}

void releaseGLContext() {
    if (!gContext)
        return;
    // Unbinds the context before deletion, but leaves the binding alone if some other context is
    // current on this thread.
    if (SDL_GL_GetCurrentContext() == gContext)
        SDL_GL_MakeCurrent(gWindow, nullptr);
    SDL_GL_DeleteContext(gContext);
    gContext = nullptr;
}

void hideNativeWindow() {
    if (gWindow)
        SDL_HideWindow(gWindow);
}

void destroyNativeWindow() {
    // The context has to go first, since releasing it may still need the window to unbind it.
    releaseGLContext();
    if (gWindow)
        SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
}

bool nativeWindowExists() {
    return gWindow != nullptr;
}

std::string lastWindowError() {
    return gLastError;
}

void showWindow() {
    if (gWindow)
        SDL_ShowWindow(gWindow);
}

void setWindowTitle(const std::string& title) {
    if (gWindow)
        SDL_SetWindowTitle(gWindow, title.c_str());
}

std::string windowTitle() {
    return gWindow ? SDL_GetWindowTitle(gWindow) : "";
}

// The resource id is ignored; the icon is drawn in code by makeIcon. If that fails, the window
// keeps the icon it has.
void setWindowIconFromResource(int /*resourceId*/) {
    if (!gWindow)
        return;
    if (SDL_Surface* icon = makeIcon()) {
        SDL_SetWindowIcon(gWindow, icon);
        // SDL keeps its own copy of the icon, so the surface can be freed at once.
        SDL_FreeSurface(icon);
    }
}

void getClientSize(int& width, int& height) {
    width = height = 0;
    if (gWindow)
        SDL_GetWindowSize(gWindow, &width, &height);
}

void getClientOrigin(int& x, int& y) {
    x = y = 0;
    if (gWindow)
        SDL_GetWindowPosition(gWindow, &x, &y);
}

void getScreenSize(int& width, int& height) {
    SDL_DisplayMode mode{};
    // A negative index means SDL could not tell which display the window is on; the first display
    // is used then. If no mode can be read either, the answer is 1280 by 720.
    int display = gWindow ? SDL_GetWindowDisplayIndex(gWindow) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) {
        width = 1280;
        height = 720;
        return;
    }
    width = mode.w;
    height = mode.h;
}

void moveWindow(int x, int y, int outerWidth, int outerHeight) {
    if (!gWindow)
        return;
    // The caller gives the size with borders, but SDL sets the size without them. With borders of
    // 8 left, right and bottom and 31 on top, 816 by 639 becomes 800 by 600. Borders that cannot
    // be read count as 0.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(gWindow, &top, &left, &bottom, &right);
    int width = outerWidth - left - right;
    int height = outerHeight - top - bottom;
    SDL_SetWindowPosition(gWindow, x, y);
    // SDL refuses sizes below 1, which an outer size smaller than the borders would produce.
    SDL_SetWindowSize(gWindow, width > 1 ? width : 1, height > 1 ? height : 1);
}

// The reverse of the border arithmetic in moveWindow, so a size computed here and passed there
// gives back the same client size while the borders stay unchanged.
void outerSizeForClient(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (gWindow)
        SDL_GetWindowBordersSize(gWindow, &top, &left, &bottom, &right);
    outerWidth = clientWidth + left + right;
    outerHeight = clientHeight + top + bottom;
}

void setBorderless(bool borderless) {
    if (gWindow)
        SDL_SetWindowBordered(gWindow, borderless ? SDL_FALSE : SDL_TRUE);
}

void swapBuffers() {
    if (gWindow && gContext)
        SDL_GL_SwapWindow(gWindow);
}

bool setSwapInterval(int interval) {
    // The interval belongs to the current GL context, so a context has to exist and be current
    // before this call.
    return gContext && SDL_GL_SetSwapInterval(interval) == 0;
}

bool peekMessage(Message& message) {
    // A posted quit overtakes messages still waiting in gPending, and clearing the flag delivers
    // it once.
    if (gQuitPosted) {
        gQuitPosted = false;
        message = Message{};
        message.type = MessageType::Quit;
        return true;
    }
    // Leftovers of an earlier event go out before a new event is polled, which keeps characters in
    // typing order.
    if (!gPending.empty()) {
        message = gPending.front();
        gPending.pop_front();
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event;
    // Events that mean nothing to the game are consumed here, so false means that SDL's queue has
    // run empty, not that one event was skipped.
    while (SDL_PollEvent(&event)) {
        if (translate(event, message))
            return true;
        if (!gPending.empty()) {
            message = gPending.front();
            gPending.pop_front();
            return true;
        }
    }
    return false;
}

void postQuitMessage() {
    gQuitPosted = true;
}

void acceptDroppedFiles(bool accept) {
    gAcceptDrops = accept;
    SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE);
}

void acceptTouch(bool accept) {
    gAcceptTouch = accept;
}

int showSystemCursor(bool show) {
    // The cursor shows while the counter is at least 0, so calls have to balance: two hides take
    // it to -2, and two shows are needed to bring it back. The count is kept even before video
    // starts, when SDL is not told.
    gCursorCounter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(gCursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gCursorCounter;
}

void showMessageBox(const std::string& title, const std::string& text) {
    // Written to stderr first, so the text is not lost when there is no display to show a box on.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumVideoDisplays() > 0)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

} // namespace platform

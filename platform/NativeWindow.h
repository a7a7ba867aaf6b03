// The one window of the game, its OpenGL context and its message queue. Device events arrive
// as messages shaped the way the game's Window handles them: virtual-key codes, mouse buttons
// 1/2/4, wheel in steps of 120, focus, size, dropped files and touch points.
// Callers: core/Window and core/Engine only.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class MessageType {
    KeyDown, KeyUp, SysKeyDown, SysKeyUp, Char,
    MouseMove, ButtonDown, ButtonUp, DoubleClick, MouseWheel,
    DropFiles, Touch,
    Close, Quit, Size, Activate, Deactivate, HitTest, Paint,
};

// Touch-point flags, as the input code tests them.
enum TouchFlag : std::uint32_t {
    TouchMove = 0x1,
    TouchDown = 0x2,
    TouchUp = 0x4,
};

struct TouchPoint {
    std::int32_t x = 0;       // screen pixels x 100
    std::int32_t y = 0;
    std::uint32_t id = 0;     // 0: no point
    std::uint32_t flags = 0;
};

// The mark carried in extraInfo by mouse messages that touch or a pen made.
constexpr std::uint32_t kTouchMouseSignature = 0xFF515700;
constexpr std::uint32_t kTouchMouseMask = 0xFFFFFF00;

struct Message {
    MessageType type = MessageType::Paint;
    int key = 0;                   // virtual-key code (key messages), button 1/2/4, character code
    int x = 0, y = 0;              // client pixels (mouse), new client size (Size)
    int wheelDelta = 0;            // +-120 per notch
    std::uint32_t extraInfo = 0;   // kTouchMouseSignature for touch-made mouse messages
    bool inClient = false;         // HitTest: the pointer is over the client area
    TouchPoint touch;              // Touch
    std::string path;              // DropFiles: the first file
};

// Creates the window (hidden until showWindow) with a client area of width x height.
bool createNativeWindow(const std::string& title, int width, int height);
// The GL context, as the attributes ask (major.minor compatibility; 0.0 asks for any
// context); false with the reason in lastWindowError().
bool createGLContext(int major, int minor);
bool makeGLContextCurrent();
bool isGLContextCurrent();
void releaseGLContext();
// Hides the window; it stays usable until destroyNativeWindow.
void hideNativeWindow();
// Releases window and context; harmless when called twice.
void destroyNativeWindow();
bool nativeWindowExists();
std::string lastWindowError();

void showWindow();
void setWindowTitle(const std::string& title);
std::string windowTitle();
// The game's own icon, drawn by the layer.
void setWindowIconFromResource(int resourceId);
void getClientSize(int& width, int& height);
// The client area's top-left corner in screen pixels; (0, 0) without a window.
void getClientOrigin(int& x, int& y);
void getScreenSize(int& width, int& height);
// Places the window; the size is the outer size for the current style.
void moveWindow(int x, int y, int outerWidth, int outerHeight);
// The outer size that gives this client size with the current style.
void outerSizeForClient(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight);
// Popup (no frame) or framed style.
void setBorderless(bool borderless);
void swapBuffers();
bool setSwapInterval(int interval);

// Takes the next message without waiting; false when the queue is empty.
bool peekMessage(Message& message);
// Queues the quit message.
void postQuitMessage();
// Mouse wheel, drops and touch are delivered only once asked for.
void acceptDroppedFiles(bool accept);
void acceptTouch(bool accept);

// The system cursor's display counter: +1 or -1; the cursor shows while it is >= 0.
int showSystemCursor(bool show);

// A shutdown error box: stderr, and a box on screen when a display exists.
void showMessageBox(const std::string& title, const std::string& text);

} // namespace platform

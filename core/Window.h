// The game's window with its OpenGL context, the message pump that feeds Input, the window
// procedure, fullscreen switching and the letterboxed 16:9 viewport. The entry point owns it;
// the engine keeps a pointer (Engine::mWindow).
#pragma once
#include <cstdint>
#include <string>

namespace platform {
struct Message;
}

class Window {
public:
    Window();

    // Creates and shows the window and makes the OpenGL context; false on any failure.
    bool create(const std::string& title, int showCommand);
    bool registerClass();
    bool initGL();
    // Handles every waiting message without blocking.
    void pumpMessages();
    void setFullscreen(bool on);
    // Fits the 16:9 viewport into a client area of this size.
    void setViewport(int width, int height);
    // Reads the client size and refits the viewport (only once the engine is initialised).
    void onResize();
    // Closes the window at a quit request: it disappears and the quit message is posted.
    void destroy();
    // Releases the window and its context; after the engine released its GL objects.
    void release();

    bool mRunning = false;
    std::int32_t mClientWidth = 0;
    std::int32_t mClientHeight = 0;
    std::int32_t mViewportWidth = 0;
    std::int32_t mViewportHeight = 0;
    std::int32_t mViewportX = 0;
    std::int32_t mViewportY = 0;
    std::string mClassName;          // "Fernwick"
    bool mClassRegistered = false;
    bool mCreated = false;           // the native window exists
    bool mClosing = false;           // closed: hidden, quit posted, released at shutdown
};

// The window procedure: the messages that are not input (close, size, focus, hit test,
// touch, paint).
void windowProc(Window& window, const platform::Message& message);

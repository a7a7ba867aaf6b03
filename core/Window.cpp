/*
 * Opens the native window with its OpenGL context, turns platform messages into calls on the
 * global input and engine objects, and keeps a 16:9 viewport fitted to the client area.
 * Window::create runs registerClass, which makes the native window, then initGL, and sets mRunning
 * only when both succeed. From then on pumpMessages drains the queue and hands messages on to
 * windowProc. Closing takes two steps: destroy hides the window and posts a quit message, whose
 * arrival clears mRunning, and release later destroys the native window.
 */
#include "core/Window.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "graphics/FontLibrary.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>

Window::Window() : mClassName("Fernwick") {}

// Makes the native window once; a repeated call returns true at the first test and creates
// nothing.
bool Window::registerClass() {
    // The native layer starts its video system here; that is all a class registration needs.
    if (mClassRegistered)
        return true;
    mClassRegistered = platform::createNativeWindow(mClassName, 1280, 720);
    if (!mClassRegistered)
        std::fprintf(stderr, "Failed to register WNDCLASSEX\n");
    // destroy() does nothing until this is set, so a window that was never made posts no quit
    // message.
    mCreated = mClassRegistered;
    return mClassRegistered;
}

bool Window::create(const std::string& title, int /*showCommand*/) {
    if (!registerClass())
        return false;
    platform::setWindowTitle(title);
    platform::showWindow();
    if (!initGL())
        return false;
    mRunning = true;
    mClientWidth = 1280;
    mClientHeight = 720;
    return true;
}

// Asks for a 3.0 context first and falls back to a request for 0, 0. The 3.0 message is therefore
// printed even when the fallback succeeds and start-up goes on.
bool Window::initGL() {
    if (!platform::createGLContext(3, 0)) {
        std::fprintf(stderr, "Error, Your system does not support openGL 3.0\n");
        if (!platform::createGLContext(0, 0)) {
            std::fprintf(stderr, "Error, fail to create and activate render context\n");
            return false;
        }
    }
    // GLEW looks up the entry points through the current context, so this has to come after
    // createGLContext.
    GLenum glewResult = glewInit();
    // Without a GLX display (EGL drivers) GLEW reports an error although the entry points are
    // loaded; with a current context that is a success.
    if (glewResult != GLEW_OK && !(glewResult == 4 && platform::isGLContextCurrent())) {
        std::fprintf(stderr, "Failed to initialize glew\n");
        return false;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!initFontLibrary()) {
        std::printf("TTF_OpenFont: %s\n", fontLibraryError().c_str());
        return false;
    }
    return true;
}

// A Quit message clears mRunning but does not leave the loop: messages still queued behind it are
// handled before this returns.
void Window::pumpMessages() {
    platform::Message message;
    while (platform::peekMessage(message)) {
        switch (message.type) {
        case platform::MessageType::KeyDown: gInput.onKeyDown(message.key); break;
        case platform::MessageType::KeyUp: gInput.onKeyUp(message.key); break;
        case platform::MessageType::Char: gInput.onChar(message.key); break;
        case platform::MessageType::SysKeyDown: continue;  // Alt and its combinations go nowhere
        case platform::MessageType::Quit: mRunning = false; break;
        case platform::MessageType::MouseMove:
        case platform::MessageType::ButtonDown:
        case platform::MessageType::ButtonUp:
        case platform::MessageType::DoubleClick:
        case platform::MessageType::MouseWheel: gInput.handleMouseMessage(message); break;
        case platform::MessageType::DropFiles:
            if (gEngine)
                gEngine->onDropFiles(message.path);
            break;
        default: break;
        }
        // Input messages come through here as well and end in windowProc's default case. The
        // SysKeyDown case skips this call, because its continue acts on the while loop, whereas
        // break only leaves the switch.
        windowProc(*this, message);
    }
}

void windowProc(Window& window, const platform::Message& message) {
    switch (message.type) {
    case platform::MessageType::Close:
        window.destroy();
        break;
    // The viewport is refitted before the repaint, so the repaint already sees the new size. Both
    // steps are skipped while there is no engine.
    case platform::MessageType::Size:
        if (gEngine && gEngine->mWindow)
            gEngine->mWindow->onResize();
        if (gEngine)
            gEngine->onWindowRepaint();
        break;
    case platform::MessageType::Paint:
        if (gEngine)
            gEngine->onWindowRepaint();
        break;
    case platform::MessageType::Activate:
    case platform::MessageType::Deactivate:
        if (gEngine)
            gEngine->onWindowRepaint();
        if (message.type == platform::MessageType::Deactivate)
            muteAllSound();
        else
            unmuteAllSound();
        // Runs on gaining and on losing focus: the key-up of a key held during the switch may go
        // to another window, and the key would otherwise stay down.
        gInput.releaseAllKeysSilently();
        break;
    case platform::MessageType::HitTest:
        // The game draws its own cursor over the client area.
        if (gEngine)
            gEngine->showCursor(!message.inClient);
        break;
    case platform::MessageType::Touch:
        gInput.handleTouch(message);
        break;
    default:
        break;
    }
}

void Window::destroy() {
    // The context stays until the engine has released its GL objects (release() at shutdown);
    // the player sees the window go at once.
    if (!mCreated || mClosing)
        return;
    // Set before the quit message is posted, so a second close request returns at the test above
    // and the quit is posted once.
    mClosing = true;
    platform::hideNativeWindow();
    platform::postQuitMessage();
}

void Window::release() {
    platform::destroyNativeWindow();
    mCreated = false;
}

// Fullscreen takes the whole screen without a border. Going back restores a client area of
// mClientWidth by mClientHeight, placed a sixth across and an eighth down: on a 1920x1080 screen
// at 320, 135.
void Window::setFullscreen(bool on) {
    int screenWidth = 0, screenHeight = 0;
    platform::getScreenSize(screenWidth, screenHeight);
    if (on) {
        platform::setBorderless(true);
        platform::moveWindow(0, 0, screenWidth, screenHeight);
        setViewport(screenWidth, screenHeight);
    } else {
        platform::setBorderless(false);
        int outerWidth = 0, outerHeight = 0;
        platform::outerSizeForClient(mClientWidth, mClientHeight, outerWidth, outerHeight);
        platform::moveWindow(screenWidth / 6, screenHeight / 8, outerWidth, outerHeight);
        setViewport(mClientWidth, mClientHeight);
    }
}

// Compares the area with 1280x720 on each axis and lets the smaller scale decide. 2560x1080 gives
// 2.0 and 1.5, so the viewport is 1920x1080 with mViewportX 320. 1920x1200 gives 1.5 and about
// 1.67, so it is 1920x1080 with mViewportY 60.
void Window::setViewport(int width, int height) {
    // A client height of 0 would divide by zero in the aspect ratio below.
    int h = height == 0 ? 1 : height;
    double wide = static_cast<double>(width) / 1280.0;
    double tall = static_cast<double>(h) / 720.0;
    if (wide >= tall) {
        mViewportHeight = h;
        mViewportWidth = static_cast<std::int32_t>(static_cast<double>(h) / 720.0 * 1280.0);
        mViewportX = (width - mViewportWidth) / 2;
        mViewportY = 0;
    } else {
        mViewportWidth = width;
        mViewportHeight = static_cast<std::int32_t>(static_cast<double>(width) / 1280.0 * 720.0);
        mViewportY = (h - mViewportHeight) / 2;
        mViewportX = 0;
    }
    // The viewport fields are already updated here; only the GL calls need a current context.
    if (!platform::isGLContextCurrent())
        return;
    // With post-processing on, the viewport starts at 0, 0, and the letterbox offsets are kept
    // only in mViewportX and mViewportY.
    bool intoPostTarget = gEngine && gEngine->mPostProcessing;
    glViewport(intoPostTarget ? 0 : mViewportX, intoPostTarget ? 0 : mViewportY, mViewportWidth, mViewportHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(h), 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Comes last because the viewport fields must hold the new size by now; it runs only if the
    // post-processing resources were created before.
    if (gEngine && gEngine->mPostResourcesCreated)
        gEngine->initPostProcessing();
}

void Window::onResize() {
    if (!gEngine || !gEngine->mInitialised)
        return;
    int width = 0, height = 0;
    platform::getClientSize(width, height);
    std::printf("Window resized to %d x %d. Resizing screen...\n", width, height);
    mClientWidth = width;
    mClientHeight = height;
    setViewport(width, height);
}

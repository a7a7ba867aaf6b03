// The on-screen debug console, made with "debug=true". It captures everything the program
// writes to the standard output (C++ streams and printf alike), writes it through to the real
// output at once, hands each frame's text to the engine's log and, while open (Ctrl+Q), shows it
// in pages along the bottom of the screen with the two inspector panels. Its keys: Ctrl+X/Z
// older/newer page, Ctrl+B/N the panels, Ctrl+M minimise, Ctrl+C/V the panels' live update,
// Ctrl+click picks the entity under the pointer; held I, J, K, L move and U, O zoom the camera.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"
#include "debug/DebugConsolePanel.h"

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

class DebugFPS;
class Scene;
class Sprite;
class Text;

class DebugConsole : public Announcer, public Observer {
public:
    DebugConsole() = default;
    // Unsubscribes its keys and gives the standard output its own buffer back.
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Once: settings, background, text, panels, layout, keys, then the capture begins with
    // "DebugConsole Loaded". Later calls return true at once.
    bool initialize();
    // Every frame after the scene render: log, follow the scene, pages, and while open the
    // panels and the drawing.
    void update();
    void subscribeKeys();
    void onKeyPressed(Event event);
    void onKeyHeld(Event event);
    // Moves the complete pages of mBuffer into mPages.
    void splitPages();
    void refreshText();
    void layout(Vector2 anchor);
    void followCurrentScene();

    // True when the console takes this key now (open, Ctrl held, one of its chord keys): the
    // level's undo on Z and the editor's clipboard keys then leave it alone.
    bool claimsKey(int code) const;
    // The text set for showing.
    std::string shownText() const;

    // Completed pages kept; the oldest go first. They used to be kept for the program's life.
    static constexpr std::size_t kMaxPages = 200;

    bool mInitialised = false;
    Scene* mScene = nullptr;              // the scene the console follows
    float mSavedZoom = 0.0f;              // that scene's camera when the console began to follow it
    Vector2 mSavedCameraPos;
    float mZoomSpeed = 1.0f;              // per second of a held zoom key
    float mMoveSpeed = 200.0f;            // units per second of a held move key
    DebugFPS* mFps = nullptr;             // the frame-time overlay, set by the engine
    bool mOpen = false;
    int mMaxLine = 10;                    // a completed page holds mMaxLine + 1 lines
    unsigned mPageIndex = 0;              // 0 the unfinished page, k the k-th newest completed one
    std::string mStream;                  // captured since the last update
    std::streambuf* mStandardOutput = nullptr;  // the real output's own buffer
    std::string mBuffer;                  // captured text not yet in a page
    std::vector<std::string> mPages;      // completed pages, oldest first
    Sprite* mBackground = nullptr;        // owned
    Text* mText = nullptr;                // owned
    Vector2 mHomePosition{0.0f, -200.0f}; // the anchor of every layout
    bool mMinimized = false;
    bool mPropertyPanelOn = false;
    bool mBufferPanelOn = false;
    PropertyPanel mPropertyPanel;
    BufferPanel mBufferPanel;

    // Where layout put the text: its top-left corner (the console's text reads from there).
    Vector2 mTextTopLeft;

private:
    // The standard output's buffer while the console lives: each write is kept for the frame
    // and written through to the real output at once, so nothing is lost if the program dies
    // before the frame ends.
    class CaptureBuffer : public std::streambuf {
    public:
        explicit CaptureBuffer(DebugConsole& console) : mConsole(console) {}

    protected:
        int_type overflow(int_type character) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;

    private:
        DebugConsole& mConsole;
    };

    void capture(const char* data, std::size_t size);
    static void captureFromC(void* console, const char* data, std::size_t size);
    void restoreStandardOutput();

    CaptureBuffer mCapture{*this};
    bool mCapturing = false;
};

// The frame-time overlay in the top-left corner: the frame rate, the share of the frame each
// timed section of the engine's frame took, their total, and the current scene's entity count.
// Made with "debug=true"; Ctrl+P shows and hides it, and so does opening and closing the console.
// The engine writes the frame rate and time before each frame and times its sections through it.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

#include <cstdint>
#include <map>
#include <string>

class Sprite;
class Text;

class DebugFPS : public Announcer, public Observer {
public:
    DebugFPS() = default;
    // Unsubscribes its key handler and deletes the background and the text.
    ~DebugFPS() override;
    DebugFPS(const DebugFPS&) = delete;
    DebugFPS& operator=(const DebugFPS&) = delete;

    // Once: background, text in 12 points, key handler; later calls return true at once.
    bool initialize();
    void subscribeKeys();
    // Ctrl (held since an earlier frame) and P toggle the overlay.
    void onKeyPressed(Event event);
    // Stores the seconds since mSectionStart under the name, unless the name is there already.
    void endTiming(const std::string& name, std::int64_t counterFrequency);
    // While visible: builds and draws the text, then forgets the timings. Hidden: nothing.
    void draw();

    // The overlay's text as the last draw built it.
    std::string text() const;

    bool mInitialised = false;
    Vector2 mTextPosition;
    double mFrameRate = 0.0;                  // 1 / frame time, written before each frame
    double mFrameTime = 0.0;                  // seconds since the previous frame
    double mTotalUsage = 0.0;
    bool mVisible = false;
    std::map<std::string, double> mTimings;   // section name -> seconds, in name order
    std::int64_t mSectionStart = 0;           // performance counter at the section's start
    std::int64_t mSectionEnd = 0;
    Sprite* mBackground = nullptr;            // owned
    Text* mText = nullptr;                    // owned

private:
    std::string buildText();
    void drawOverlay(int textWidth, int textHeight);
    bool mMeasureFailed = false;              // the measuring error was printed already
};

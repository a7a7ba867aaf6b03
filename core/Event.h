// Events: the 32-byte values that announcers hand, by copy, to every subscribed handler.
// The first word is the kind; the payload that follows depends on it.
#pragma once
#include <cstdint>
#include <string>

class AnimatedSprite;
class GameUIButton;
class Player;
class UIButton;
class UIRadioButton;
class UITextBox;

enum EventKind : std::int32_t {
    EventKey = 1,
    EventChar = 2,
    EventMouseWheel = 3,
    EventDoubleClick = 5,
    EventUIButton = 6,
    EventUITextBox = 7,
    EventUIRadioButton = 9,
    EventAnimationEnded = 10,
    EventPlayerAnimation = 11,
    EventPause = 13,
    EventUndo = 14,
    EventTurnEnded = 15,
    EventGameUIButton = 16,
    EventFrame = 18,
    EventTimeDirection = 19,
    EventPlayerCue = 20,
    EventSliderChanged = 21,
    EventSliderReleased = 22,
};

// The state byte of a key or mouse button; bit 0 set means down.
enum KeyStatus : std::uint8_t {
    KeyUp = 0,
    KeyHeld = 1,
    KeyReleased = 2,
    KeyPressed = 5,
};

struct Event {
    std::int32_t kind = 0;
    union {
        struct { std::uint8_t code; std::uint8_t status; } key;                     // EventKey
        struct { std::uint8_t character; } character;                                // EventChar
        struct { std::int32_t delta; } wheel;                                        // EventMouseWheel
        struct { std::uint8_t button; } doubleClick;                                 // EventDoubleClick
        struct { UIButton* sender; std::uint8_t code; std::uint8_t pressed; } uiButton;
        // text points to a temporary copy of the box's text, valid during delivery only.
        struct { UITextBox* sender; const std::string* text; std::uint8_t focused; std::uint8_t code; } uiTextBox;
        struct { UIRadioButton* sender; std::uint8_t code; std::uint8_t selected; } uiRadioButton;
        // wrapped: 1 a looping animation wrapped to its first frame, 0 a one-shot ended.
        struct { AnimatedSprite* sender; std::int32_t wrapped; } animationEnded;
        struct { Player* sender; std::uint8_t idle; } playerAnimation;               // 0 walk, 1 idle
        struct { std::uint8_t paused; } pause;
        struct { GameUIButton* sender; std::int32_t id; } gameUIButton;
        struct { float frameTime; } frame;                                            // scaled seconds
        struct { std::int32_t direction; } timeDirection;                             // 0 fwd, 1 back
        struct { std::int32_t cue; } playerCue;
        struct { float value; } sliderChanged;
        struct { std::uint8_t released; float value; } sliderReleased;
        unsigned char bytes[24];
    };

    Event() : bytes{} {}
    explicit Event(std::int32_t eventKind) : kind(eventKind), bytes{} {}

    static Event makeKey(std::uint8_t code, std::uint8_t status) {
        Event event(EventKey);
        event.key.code = code;
        event.key.status = status;
        return event;
    }
};

static_assert(sizeof(Event) == 32, "events are 32-byte values");

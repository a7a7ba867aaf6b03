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
    // The payload of each kind; named so the union below holds no anonymous types.
    struct KeyPayload { std::uint8_t code; std::uint8_t status; };
    struct CharacterPayload { std::uint8_t character; };
    struct WheelPayload { std::int32_t delta; };
    struct DoubleClickPayload { std::uint8_t button; };
    struct UiButtonPayload { UIButton* sender; std::uint8_t code; std::uint8_t pressed; };
    struct UiTextBoxPayload { UITextBox* sender; const std::string* text; std::uint8_t focused; std::uint8_t code; };
    struct UiRadioButtonPayload { UIRadioButton* sender; std::uint8_t code; std::uint8_t selected; };
    struct AnimationEndedPayload { AnimatedSprite* sender; std::int32_t wrapped; };
    struct PlayerAnimationPayload { Player* sender; std::uint8_t idle; };
    struct PausePayload { std::uint8_t paused; };
    struct GameUIButtonPayload { GameUIButton* sender; std::int32_t id; };
    struct FramePayload { float frameTime; };
    struct TimeDirectionPayload { std::int32_t direction; };
    struct PlayerCuePayload { std::int32_t cue; };
    struct SliderChangedPayload { float value; };
    struct SliderReleasedPayload { std::uint8_t released; float value; };

    std::int32_t kind = 0;
    union {
        KeyPayload key;  // EventKey
        CharacterPayload character;  // EventChar
        WheelPayload wheel;  // EventMouseWheel
        DoubleClickPayload doubleClick;  // EventDoubleClick
        UiButtonPayload uiButton;
        // text points to a temporary copy of the box's text, valid during delivery only.
        UiTextBoxPayload uiTextBox;
        UiRadioButtonPayload uiRadioButton;
        // wrapped: 1 a looping animation wrapped to its first frame, 0 a one-shot ended.
        AnimationEndedPayload animationEnded;
        PlayerAnimationPayload playerAnimation;  // 0 walk, 1 idle
        PausePayload pause;
        GameUIButtonPayload gameUIButton;
        FramePayload frame;  // scaled seconds
        TimeDirectionPayload timeDirection;  // 0 fwd, 1 back
        PlayerCuePayload playerCue;
        SliderChangedPayload sliderChanged;
        SliderReleasedPayload sliderReleased;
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

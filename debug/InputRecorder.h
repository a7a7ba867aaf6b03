// The input recorder: records the input events Input announces, each with the time it arrived,
// plays them back into Input at those times (one event a frame at most), and writes a recording
// into an "InputRecording" data element or reads one back. The engine makes it with
// "inputrecording=true" and drives it with F7 (record), F8 (play), F9 (write), F10 (read).
#pragma once
#include "core/Event.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class DataElement;

enum RecorderState : std::int32_t {
    RecorderIdle = 0,
    RecorderRecording = 1,
    RecorderPlaying = 2,
};

struct RecordedEvent {
    Event event;             // as announced: kind and payload
    float time = 0.0f;       // the recorder's timer when it arrived
    // Mouse buttons and double clicks carry where the pointer was (virtual screen, no camera),
    // so that a click replays on the spot it was made.
    bool hasPointer = false;
    Vector2 pointer;
};

class InputRecorder : public Observer {
public:
    InputRecorder() = default;
    // A recorder that records or plays back is stopped first.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Each only from idle (or only while doing it, for the stops); anything else does nothing.
    void startRecording();
    void stopRecording();
    void startPlayback();
    void stopPlayback();

    void onInputEvent(Event event);
    // EventFrame: the timer runs on the scaled frame time; during playback the next event due
    // (its time reached by the timer before this frame's time is added) is injected.
    void onTick(Event event);

    // Empties the element, names it "InputRecording" and adds one child per event.
    void writeTo(DataElement& element) const;
    // Replaces the recording by the element's children; a running recording or playback is
    // stopped first, so no cursor is left in a list that is gone.
    void readFrom(const DataElement& element);

    float mTimer = 0.0f;
    RecorderState mState = RecorderIdle;
    std::vector<RecordedEvent> mEvents;   // in the order of arrival
    std::size_t mCursor = 0;              // the next event to play back
    std::set<std::uint8_t> mPlayedDown;   // keys and buttons the playback holds down

private:
    void subscribeTick();
    void unsubscribeTick();
    // A held event of a key that is down already: Input announces it itself every frame.
    bool isRepeatOfHeldKey(const RecordedEvent& recorded) const;
    void printEvent(const char* prefix, const Event& event) const;
};

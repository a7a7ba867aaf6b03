#include "debug/InputRecorder.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/ValueText.h"
#include "platform/Keys.h"

#include <iostream>
#include <optional>
#include <set>
#include <string>

namespace {

const std::int32_t kRecordedKinds[] = {EventKey, EventChar, EventMouseWheel, EventDoubleClick};

bool debugOn() {
    return gEngine && gEngine->mDebug;
}

bool isMouseButton(int code) {
    return code == vk::LeftButton || code == vk::RightButton || code == vk::MiddleButton;
}

// The recorder's own keys: played back, F8 would stop the playback it is part of and F9 would
// write the file over again.
bool isRecorderKey(int code) {
    return code >= vk::F1 + 6 && code <= vk::F10;  // F7 to F10
}

// The 8-bit fields are written as signed bytes, so 200 reads "-56".
std::string byteText(std::uint8_t value) {
    return std::to_string(static_cast<int>(static_cast<std::int8_t>(value)));
}

std::optional<std::uint8_t> readByte(const DataElement& element, const char* key) {
    const std::string* text = element.findParam(key);
    if (!text)
        return std::nullopt;
    std::optional<std::int32_t> value = parseInt32(*text);
    if (!value || *value < -128 || *value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// One child of a recording element; no value for an unknown name or a missing number.
std::optional<RecordedEvent> readEvent(const DataElement& child) {
    const std::string* timeText = child.findParam("time");
    std::optional<float> time = timeText ? parseFloat(*timeText) : std::nullopt;
    if (!time)
        return std::nullopt;
    RecordedEvent recorded;
    recorded.time = *time;
    if (child.name == "key") {
        std::optional<std::uint8_t> code = readByte(child, "code");
        std::optional<std::uint8_t> status = readByte(child, "status");
        if (!code || !status)
            return std::nullopt;
        recorded.event = Event::makeKey(*code, *status);
    } else if (child.name == "char") {
        std::optional<std::uint8_t> code = readByte(child, "code");
        if (!code)
            return std::nullopt;
        recorded.event = Event(EventChar);
        recorded.event.character.character = *code;
    } else if (child.name == "mousewheel") {
        const std::string* deltaText = child.findParam("delta");
        std::optional<std::int32_t> delta = deltaText ? parseInt32(*deltaText) : std::nullopt;
        if (!delta)
            return std::nullopt;
        recorded.event = Event(EventMouseWheel);
        recorded.event.wheel.delta = *delta;
    } else if (child.name == "dblclick") {
        std::optional<std::uint8_t> code = readByte(child, "code");
        if (!code)
            return std::nullopt;
        recorded.event = Event(EventDoubleClick);
        recorded.event.doubleClick.button = *code;
    } else {
        return std::nullopt;
    }
    const std::string* x = child.findParam("x");
    const std::string* y = child.findParam("y");
    std::optional<float> px = x ? parseFloat(*x) : std::nullopt;
    std::optional<float> py = y ? parseFloat(*y) : std::nullopt;
    if (px && py) {
        recorded.hasPointer = true;
        recorded.pointer = Vector2(*px, *py);
    }
    return recorded;
}

} // namespace

InputRecorder::~InputRecorder() {
    stopRecording();
    // At shutdown nothing is injected any more: the playback only stops.
    if (mState == RecorderPlaying) {
        unsubscribeTick();
        mState = RecorderIdle;
    }
}

void InputRecorder::subscribeTick() {
    if (gEngine)
        gEngine->subscribe(EventFrame, this, &InputRecorder::onTick);
}

void InputRecorder::unsubscribeTick() {
    if (gEngine)
        gEngine->unsubscribe(EventFrame, this);
}

void InputRecorder::startRecording() {
    if (mState != RecorderIdle)
        return;
    for (std::int32_t kind : kRecordedKinds)
        gInput.subscribe(kind, this, &InputRecorder::onInputEvent);
    subscribeTick();
    mTimer = 0.0f;
    mEvents.clear();
    mCursor = 0;
    mState = RecorderRecording;
    if (debugOn())
        std::cout << "Input Recording started.\n";
}

void InputRecorder::stopRecording() {
    if (mState != RecorderRecording)
        return;
    for (std::int32_t kind : kRecordedKinds)
        gInput.unsubscribe(kind, this);
    unsubscribeTick();
    mState = RecorderIdle;
    // A key still down when the recording stops is let go at its end: played back, it stayed
    // held (in a level the player went on walking).
    std::set<std::uint8_t> down;
    for (const RecordedEvent& recorded : mEvents)
        if (recorded.event.kind == EventKey) {
            if (recorded.event.key.status == KeyPressed || recorded.event.key.status == KeyHeld)
                down.insert(recorded.event.key.code);
            else
                down.erase(recorded.event.key.code);
        }
    for (std::uint8_t code : down) {
        RecordedEvent release;
        release.event = Event::makeKey(code, KeyReleased);
        release.time = mTimer;
        if (isMouseButton(code)) {
            release.hasPointer = true;
            release.pointer = gInput.getMouseWorldPosition();
        }
        mEvents.push_back(release);
    }
    if (debugOn())
        std::cout << "Input Recording stopped.\n";
}

void InputRecorder::startPlayback() {
    if (mState != RecorderIdle)
        return;
    subscribeTick();
    mTimer = 0.0f;
    mState = RecorderPlaying;
    mCursor = 0;
    if (debugOn())
        std::cout << "Input Playback started.\n";
}

void InputRecorder::stopPlayback() {
    if (mState != RecorderPlaying)
        return;
    unsubscribeTick();
    mTimer = 0.0f;
    mState = RecorderIdle;
    // Every key and button the playback pressed and left down is let go (stopped midway, the
    // key pressed last stayed held).
    const std::set<std::uint8_t> pressed = std::move(mPlayedDown);
    mPlayedDown.clear();
    for (std::uint8_t code : pressed)
        if (gInput.isDown(code))
            gInput.injectEvent(Event::makeKey(code, KeyReleased));
    if (debugOn())
        std::cout << "Input Playback stopped.\n";
}

void InputRecorder::printEvent(const char* prefix, const Event& event) const {
    std::cout << prefix;
    // Codes and statuses go out as the bytes themselves, as the recorder always wrote them.
    switch (event.kind) {
    case EventKey:
        std::cout << "KeyEvent, code: " << static_cast<char>(event.key.code)
                  << " status: " << static_cast<char>(event.key.status);
        break;
    case EventChar:
        std::cout << "CharEvent, code: " << static_cast<char>(event.character.character);
        break;
    case EventMouseWheel:
        std::cout << "MouseWheelEvent, delta: " << event.wheel.delta;
        break;
    case EventDoubleClick:
        std::cout << "DoubleClickEvent, code: " << static_cast<char>(event.doubleClick.button);
        break;
    default:
        break;
    }
    std::cout << " TimerVal: " << mTimer << "\n";
}

void InputRecorder::onInputEvent(Event event) {
    if (mState != RecorderRecording)
        return;
    if (event.kind == EventKey && isRecorderKey(event.key.code))
        return;
    RecordedEvent recorded;
    recorded.event = event;
    recorded.time = mTimer;
    // The pointer was not recorded before, so a recorded click replayed wherever the pointer
    // happened to be.
    if ((event.kind == EventKey && isMouseButton(event.key.code)) || event.kind == EventDoubleClick) {
        recorded.hasPointer = true;
        recorded.pointer = gInput.getMouseWorldPosition();
    }
    mEvents.push_back(recorded);
    if (debugOn())
        printEvent("Input Event Recorded: ", event);
}

bool InputRecorder::isRepeatOfHeldKey(const RecordedEvent& recorded) const {
    const Event& event = recorded.event;
    return event.kind == EventKey && event.key.status == KeyHeld && gInput.isDown(event.key.code);
}

void InputRecorder::onTick(Event event) {
    // An event is due once the timer as it stood before this frame's time reached its time.
    // Events come from the window before the frame's tick and were stamped with the timer of
    // the frame before; compared after the tick they played a frame early, so a key tapped
    // during the recording was let go a frame sooner in the play.
    const float before = mTimer;
    mTimer += event.frame.frameTime;
    if (mState != RecorderPlaying)
        return;
    // Injecting a recorded held event of a key that is down doubled it: Input announces held
    // keys itself every frame. Such events only move the pointer (a drag) and take no frame.
    while (mCursor < mEvents.size() && before >= mEvents[mCursor].time && isRepeatOfHeldKey(mEvents[mCursor])) {
        if (mEvents[mCursor].hasPointer)
            gInput.setMouseWorldPosition(mEvents[mCursor].pointer);
        ++mCursor;
    }
    if (mCursor >= mEvents.size()) {
        stopPlayback();
        return;
    }
    const RecordedEvent& next = mEvents[mCursor];
    if (before < next.time)
        return;
    if (debugOn())
        printEvent("Input Event Dispatched: ", next.event);
    if (next.hasPointer)
        gInput.setMouseWorldPosition(next.pointer);
    const Event injected = next.event;
    ++mCursor;
    if (injected.kind == EventKey) {
        if (injected.key.status == KeyPressed || injected.key.status == KeyHeld)
            mPlayedDown.insert(injected.key.code);
        else
            mPlayedDown.erase(injected.key.code);
    }
    gInput.injectEvent(injected);
}

void InputRecorder::writeTo(DataElement& element) const {
    element.clearChildren();
    element.params.clear();
    element.name = "InputRecording";
    for (const RecordedEvent& recorded : mEvents) {
        const Event& event = recorded.event;
        DataElement* child = nullptr;
        switch (event.kind) {
        case EventKey:
            child = element.createChild();
            child->name = "key";
            child->setParam("code", byteText(event.key.code));
            child->setParam("status", byteText(event.key.status));
            break;
        case EventChar:
            child = element.createChild();
            child->name = "char";
            child->setParam("code", byteText(event.character.character));
            break;
        case EventMouseWheel:
            child = element.createChild();
            child->name = "mousewheel";
            child->setParam("delta", std::to_string(event.wheel.delta));
            break;
        case EventDoubleClick:
            child = element.createChild();
            child->name = "dblclick";
            child->setParam("code", byteText(event.doubleClick.button));
            break;
        default:
            continue;
        }
        child->setParam("time", floatToString(recorded.time));
        if (recorded.hasPointer) {
            child->setParam("x", floatToString(recorded.pointer.x));
            child->setParam("y", floatToString(recorded.pointer.y));
        }
    }
}

void InputRecorder::readFrom(const DataElement& element) {
    stopRecording();
    stopPlayback();
    std::vector<RecordedEvent> events;
    int skipped = 0;
    for (const DataElement* child : element.children) {
        if (std::optional<RecordedEvent> recorded = readEvent(*child))
            events.push_back(*recorded);
        else
            ++skipped;
    }
    if (skipped > 0)
        std::cout << "InputRecording: " << skipped << " entries skipped (unknown name or a missing number)\n";
    mEvents = std::move(events);
    mCursor = 0;
    mTimer = 0.0f;
}

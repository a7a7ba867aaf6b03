// The input recorder: what a recording holds, how the recording file writes codes and times,
// and how playback feeds the events back to Input one frame at a time.
#include "core/Input.h"
#include "data/DataElement.h"
#include "debug/InputRecorder.h"
#include "kit/SceneKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Function key codes run on from vk::F1, so F7 is F1 + 6. In these tests F7 starts and stops a
// recording, F8 starts and stops playback, F9 writes the file and F10 reads it.
constexpr int kF7 = vk::F1 + 6;
constexpr int kF8 = vk::F1 + 7;
constexpr int kF9 = vk::F1 + 8;

RecordedEvent keyAt(int code, int status, float time) {
    RecordedEvent recorded;
    recorded.event = Event::makeKey(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(status));
    recorded.time = time;
    return recorded;
}

RecordedEvent charAt(int code, float time) {
    RecordedEvent recorded;
    recorded.event = Event(EventChar);
    recorded.event.character.character = static_cast<std::uint8_t>(code);
    recorded.time = time;
    return recorded;
}

// Every input event announced on gInput, with the frame it came in.
class InputLog : public Observer {
public:
    // Subscribes to the same four kinds that the destructor gives up. gInput outlives the log, so
    // a subscription left behind would point to a destroyed observer.
    InputLog() {
        for (std::int32_t kind : {EventKey, EventChar, EventMouseWheel, EventDoubleClick})
            gInput.subscribe(kind, this, &InputLog::onEvent);
    }
    ~InputLog() override {
        for (std::int32_t kind : {EventKey, EventChar, EventMouseWheel, EventDoubleClick})
            gInput.unsubscribe(kind, this);
    }
    struct Entry {
        int frame;
        Event event;
        Vector2 pointer;
    };
    std::vector<Entry> entries;
    int frame = 0;
    // Counts key events only. Each comparison adds 0 or 1, and the kind is checked first because
    // the key fields have meaning only for an EventKey.
    int count(int code, int status) const {
        int n = 0;
        for (const Entry& entry : entries)
            n += entry.event.kind == EventKey && entry.event.key.code == code && entry.event.key.status == status;
        return n;
    }

private:
    // The pointer is read while the event is being delivered, so an entry keeps the position that
    // any other subscriber could see at that moment.
    void onEvent(Event event) { entries.push_back({frame, event, gInput.getMouseWorldPosition()}); }
};

class InputRecorderTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine.mGameDir = dir.path() + "/";
        enter(scene);
        gInput.subscribe(EventKey, &engine, &Engine::onInput);
        engine.mInputRecorder = &recorder;
    }
    // The engine lets go of the recorder first, since the recorder is a member of the fixture and
    // goes away with it. Stopping both modes then ends whatever a test left running, even after a
    // failed ASSERT.
    void TearDown() override {
        engine.mInputRecorder = nullptr;
        recorder.stopRecording();
        recorder.stopPlayback();
        gInput.unsubscribe(EventKey, &engine);
        SceneFixture::TearDown();
    }
    // No frame runs between press and release. The recorder reacts as the key arrives, so its
    // state can be checked right after a tap.
    void tap(int key) {
        testkit::pressKey(key);
        testkit::releaseKey(key);
    }
    // The log's number rises after the frame has run, so events tapped before the first frame and
    // events delivered during it both carry 0.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            ++log.frame;
        }
    }
    // Frames until the playback has ended.
    void playToTheEnd() {
        // The limit of 10000 frames, about 167 seconds at 1/60 s each, turns a playback that never
        // ends into a failed check instead of a hang.
        for (int i = 0; i < 10000 && recorder.mState == RecorderPlaying; ++i)
            frames(1);
    }

    testkit::TempDir dir;
    Scene scene;
    InputRecorder recorder;
    InputLog log;
};

// Three frames with the key down give three KeyHeld events between the press and the release. The
// release comes before the fourth frame runs, so its time is 3/60 s.
TEST_F(InputRecorderTest, APressHeldForFramesRecordsPressedHeldAndReleased) {
    tap(kF7);
    testkit::pressKey(vk::Right);
    frames(3);
    testkit::releaseKey(vk::Right);
    frames(1);
    tap(kF7);
    ASSERT_EQ(recorder.mState, RecorderIdle);
    std::vector<int> statuses;
    for (const RecordedEvent& recorded : recorder.mEvents) {
        ASSERT_EQ(recorded.event.kind, EventKey);
        EXPECT_EQ(recorded.event.key.code, vk::Right) << "the recorder's own keys are not recorded";
        statuses.push_back(recorded.event.key.status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{KeyPressed, KeyHeld, KeyHeld, KeyHeld, KeyReleased}));
    EXPECT_FLOAT_EQ(recorder.mEvents.back().time, 3.0f / 60.0f);
}

// A code is written as a signed byte: 200 becomes 200 - 256 = -56, and reading must turn it back
// into 200. One event of each kind goes through the file, and only the double click is given a
// pointer position.
TEST_F(InputRecorderTest, TheFileWritesCodesAsSignedBytesAndTimesWithSixDecimals) {
    recorder.mEvents = {keyAt(200, KeyPressed, 1.25f), charAt('a', 2.0f)};
    RecordedEvent wheel;
    wheel.event = Event(EventMouseWheel);
    wheel.event.wheel.delta = -240;
    wheel.time = 3.5f;
    RecordedEvent doubleClick;
    doubleClick.event = Event(EventDoubleClick);
    doubleClick.event.doubleClick.button = 4;
    doubleClick.time = 4.0f;
    doubleClick.hasPointer = true;
    doubleClick.pointer = Vector2(-100.5f, 20.0f);
    recorder.mEvents.push_back(wheel);
    recorder.mEvents.push_back(doubleClick);
    tap(kF9);

    // The loaded element is a wrapper around the file's content, so the recording itself is its
    // single child.
    DataElement file;
    ASSERT_TRUE(file.loadFile("InputRecording", true));
    ASSERT_EQ(file.children.size(), 1u);
    const DataElement& recording = *file.children.front();
    EXPECT_EQ(recording.name, "InputRecording");
    EXPECT_TRUE(recording.params.empty());
    ASSERT_EQ(recording.children.size(), 4u);
    const DataElement& key = *recording.children[0];
    EXPECT_EQ(key.name, "key");
    EXPECT_EQ(key.getParam("code", ""), "-56");
    EXPECT_EQ(key.getParam("status", ""), "5");
    EXPECT_EQ(key.getParam("time", ""), "1.250000");
    EXPECT_EQ(recording.children[1]->name, "char");
    EXPECT_EQ(recording.children[1]->getParam("code", ""), "97");
    EXPECT_EQ(recording.children[2]->name, "mousewheel");
    EXPECT_EQ(recording.children[2]->getParam("delta", ""), "-240");
    EXPECT_EQ(recording.children[2]->getParam("time", ""), "3.500000");
    EXPECT_EQ(recording.children[3]->name, "dblclick");
    EXPECT_EQ(recording.children[3]->getParam("x", ""), "-100.500000");

    // A second recorder does the reading, so nothing that the first one still holds can make the
    // checks pass.
    InputRecorder reader;
    reader.readFrom(recording);
    ASSERT_EQ(reader.mEvents.size(), 4u);
    EXPECT_EQ(reader.mEvents[0].event.key.code, 200);
    EXPECT_EQ(reader.mEvents[0].event.key.status, KeyPressed);
    EXPECT_FLOAT_EQ(reader.mEvents[0].time, 1.25f);
    EXPECT_EQ(reader.mEvents[1].event.character.character, 'a');
    EXPECT_EQ(reader.mEvents[2].event.wheel.delta, -240);
    EXPECT_EQ(reader.mEvents[3].event.doubleClick.button, 4);
    EXPECT_TRUE(reader.mEvents[3].hasPointer);
    EXPECT_EQ(reader.mEvents[3].pointer, Vector2(-100.5f, 20.0f));
}

TEST_F(InputRecorderTest, F9WithNoRecordingWritesAnEmptyElementAndF10ReadsItBack) {
    tap(kF9);
    // This leftover event is not in the file. An empty list after F10 therefore proves that
    // reading replaces the events rather than adding to them or doing nothing.
    recorder.mEvents = {charAt('x', 0.0f)};
    tap(vk::F10);
    EXPECT_TRUE(recorder.mEvents.empty());
}

// An entry needs a known kind, a time and the numbers of its own kind; one that lacks any of these
// is dropped without stopping the rest. Of the six entries the first and the last remain. The
// double click has no x and y and is still accepted.
TEST_F(InputRecorderTest, ReadingSkipsEntriesItCannotUse) {
    DataElement recording;
    recording.name = "InputRecording";
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> children = {
        {"key", {{"code", "39"}, {"status", "5"}, {"time", "0.5"}}},
        {"key", {{"code", "39"}, {"time", "0.5"}}},                   // no status
        {"char", {{"code", "abc"}, {"time", "0.5"}}},                 // not a number
        {"touch", {{"code", "1"}, {"time", "0.5"}}},                  // no such kind
        {"mousewheel", {{"delta", "120"}}},                           // no time
        {"dblclick", {{"code", "1"}, {"time", "1"}}},
    };
    for (const auto& [name, params] : children) {
        DataElement* child = recording.createChild();
        child->name = name;
        for (const auto& [key, value] : params)
            child->setParam(key, value);
    }
    recorder.readFrom(recording);
    ASSERT_EQ(recorder.mEvents.size(), 2u);
    EXPECT_EQ(recorder.mEvents[0].event.kind, EventKey);
    EXPECT_EQ(recorder.mEvents[1].event.kind, EventDoubleClick);
}

// Playback hands out at most one event per frame, even when several are due, so events with equal
// times keep their order and spread over the following frames.
TEST_F(InputRecorderTest, TenEventsOfOneTimePlayOverTenConsecutiveFrames) {
    for (int i = 0; i < 10; ++i)
        recorder.mEvents.push_back(charAt('a' + i, 0.09f));
    tap(kF8);
    playToTheEnd();
    // F8 pressed and released, held once in the next frame (a tap between two frames is still
    // read as held), then the ten.
    ASSERT_EQ(log.entries.size(), 13u);
    // Entries 0 to 2 belong to the F8 tap, so the first played event is entry 3.
    const int first = log.entries[3].frame;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(log.entries[3 + i].frame, first + i);
        EXPECT_EQ(log.entries[3 + i].event.character.character, 'a' + i);
    }
    // Five frames give only 0.083 s, which is short of 0.09, while six give 0.1 s. Counting from
    // 0, the event then arrives in frame 6.
    EXPECT_EQ(first, 6) << "after six frames of 1/60 s the timer has passed 0.09 s";
}

TEST_F(InputRecorderTest, F8DuringARecordingAndF7DuringPlaybackChangeNothing) {
    tap(kF7);
    // Ignored while recording: the state stays RecorderRecording until the next F7 ends it.
    tap(kF8);
    EXPECT_EQ(recorder.mState, RecorderRecording);
    tap(kF7);
    recorder.mEvents = {charAt('a', 5.0f)};
    tap(kF8);
    tap(kF7);
    EXPECT_EQ(recorder.mState, RecorderPlaying);
    EXPECT_EQ(recorder.mEvents.size(), 1u);
    // The same key that started the playback also stops it.
    tap(kF8);
    EXPECT_EQ(recorder.mState, RecorderIdle);
}

TEST_F(InputRecorderTest, StoppingARecordingOrAPlaybackLeavesNoKeyDown) {
    // Recording stopped with Right still held: the recording ends with its release.
    tap(kF7);
    testkit::pressKey(vk::Right);
    frames(3);
    // Right is still down here, so the recorder has to add the release itself. The real release on
    // the next line comes too late to be recorded.
    tap(kF7);
    testkit::releaseKey(vk::Right);
    frames(1);
    ASSERT_FALSE(recorder.mEvents.empty());
    EXPECT_EQ(recorder.mEvents.back().event.key.code, vk::Right);
    EXPECT_EQ(recorder.mEvents.back().event.key.status, KeyReleased);
    tap(kF8);
    playToTheEnd();
    frames(2);
    EXPECT_FALSE(gInput.isDown(vk::Right)) << "played to its end";

    // Playback stopped midway lets go of every key and button it pressed.
    recorder.mEvents = {keyAt(vk::LeftButton, KeyPressed, 0.0f), keyAt(vk::Right, KeyPressed, 0.0f),
                        keyAt(vk::Right, KeyReleased, 5.0f), keyAt(vk::LeftButton, KeyReleased, 5.0f)};
    tap(kF8);
    // Two presses are due at time 0 and need a frame each. Four frames are enough for both and
    // cover only 0.067 s, far from the releases at 5 s, so the stop below finds both keys down.
    frames(4);
    ASSERT_TRUE(gInput.isDown(vk::Right));
    ASSERT_TRUE(gInput.isDown(vk::LeftButton));
    // Taken just before the stop, because the log already holds releases of Right from the first
    // half of the test.
    const int releases = log.count(vk::Right, KeyReleased);
    tap(kF8);
    EXPECT_EQ(recorder.mState, RecorderIdle);
    frames(2);
    EXPECT_FALSE(gInput.isDown(vk::Right));
    EXPECT_FALSE(gInput.isDown(vk::LeftButton));
    EXPECT_EQ(log.count(vk::Right, KeyReleased), releases + 1) << "the release is announced";
}

TEST_F(InputRecorderTest, HeldKeysPlayBackAsOftenAsTheyWereRecorded) {
    tap(kF7);
    testkit::pressKey(vk::Right);
    frames(6);
    testkit::releaseKey(vk::Right);
    frames(3);
    tap(kF7);
    const int recordedHeld = log.count(vk::Right, KeyHeld);
    ASSERT_EQ(recordedHeld, 6);
    // Drops the events of the live recording, so that the counts below cover the playback alone.
    log.entries.clear();
    tap(kF8);
    playToTheEnd();
    // Injected as well as repeated by Input, each held frame came twice.
    EXPECT_EQ(log.count(vk::Right, KeyHeld), recordedHeld);
    EXPECT_EQ(log.count(vk::Right, KeyPressed), 1);
    EXPECT_EQ(log.count(vk::Right, KeyReleased), 1);
    EXPECT_FALSE(gInput.isDown(vk::Right));
}

TEST_F(InputRecorderTest, AClickReplaysWhereItWasMade) {
    tap(kF7);
    pointAt(Vector2(200.0f, -100.0f));
    pressButton();
    frames(2);
    // Moves the pointer between press and release, so the two events have different positions and
    // one position for the whole click would not be enough.
    pointAt(Vector2(250.0f, -120.0f));  // dragged while held
    frames(1);
    releaseButton();
    frames(1);
    tap(kF7);
    // Parks the pointer far from the click before playback. A replay that used the current
    // position would log (-500, 300) for both events.
    pointAt(Vector2(-500.0f, 300.0f));
    log.entries.clear();
    tap(kF8);
    playToTheEnd();
    std::vector<Vector2> pressedAt, releasedAt;
    for (const auto& entry : log.entries)
        if (entry.event.kind == EventKey && entry.event.key.code == vk::LeftButton) {
            if (entry.event.key.status == KeyPressed)
                pressedAt.push_back(entry.pointer);
            if (entry.event.key.status == KeyReleased)
                releasedAt.push_back(entry.pointer);
        }
    ASSERT_EQ(pressedAt.size(), 1u);
    ASSERT_EQ(releasedAt.size(), 1u);
    EXPECT_EQ(pressedAt[0], Vector2(200.0f, -100.0f));
    EXPECT_EQ(releasedAt[0], Vector2(250.0f, -120.0f));
}

// Three of the five events have been played when an empty recording is read. Playback must end and
// the cursor return to 0, because position 3 lies beyond the new, empty list.
TEST_F(InputRecorderTest, ReadingDuringPlaybackStopsItFirst) {
    for (int i = 0; i < 5; ++i)
        recorder.mEvents.push_back(charAt('a', 0.0f));
    tap(kF8);
    frames(3);
    ASSERT_EQ(recorder.mState, RecorderPlaying);
    DataElement shorter;
    shorter.name = "InputRecording";
    recorder.readFrom(shorter);  // the cursor pointed three events into a list that is gone
    EXPECT_EQ(recorder.mState, RecorderIdle);
    EXPECT_EQ(recorder.mCursor, 0u);
    // More frames show that the stopped playback does not start again by itself.
    frames(3);
    EXPECT_EQ(recorder.mState, RecorderIdle);
}

// F8 does not refuse an empty recording: playback starts, and the first frame finds no event left
// and ends it.
TEST_F(InputRecorderTest, PlaybackOfAnEmptyRecordingStopsAtTheFirstFrame) {
    tap(kF8);
    EXPECT_EQ(recorder.mState, RecorderPlaying);
    frames(1);
    EXPECT_EQ(recorder.mState, RecorderIdle);
}

} // namespace

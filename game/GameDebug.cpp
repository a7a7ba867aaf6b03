// The game's debug tools: the console and the frame-time overlay made at start-up with
// "debug=true", the recorder with "inputrecording=true" and its keys, the frame's timed
// sections, and their deletion at shutdown.
#include "core/Engine.h"
#include "data/DataElement.h"
#include "debug/DebugConsole.h"
#include "debug/DebugFPS.h"
#include "debug/InputRecorder.h"
#include "game/Game.h"
#include "platform/Keys.h"

#include <cstdio>

namespace {
// The function keys' codes are consecutive, so F7 is F1 plus 6.
constexpr int kF7 = vk::F1 + 6;
constexpr int kF8 = vk::F1 + 7;
constexpr int kF9 = vk::F1 + 8;
} // namespace

void Game::createDebugConsole(Engine& engine) {
    // An existing console is kept, so a second call neither leaks it nor initializes another.
    if (engine.mDebugConsole)
        return;
    engine.mDebugConsole = new DebugConsole();
    engine.mDebugConsole->initialize();
}

void Game::createInputRecorder(Engine& engine) {
    engine.mInputRecorder = new InputRecorder();
}

void Game::createFrameTimeOverlay(Engine& engine) {
    if (engine.mDebugFps)
        return;
    engine.mDebugFps = new DebugFPS();
    engine.mDebugFps->initialize();
    // The link is made only here, so the console has to be created before the overlay to receive
    // it.
    if (engine.mDebugConsole)
        engine.mDebugConsole->mFps = engine.mDebugFps;
}

void Game::handFrameTimeToOverlay(Engine& engine) {
    if (!engine.mDebugFps)
        return;
    engine.mDebugFps->mFrameRate = engine.mFps;
    engine.mDebugFps->mFrameTime = engine.mDeltaTime;
}

void Game::startTimedSection(Engine& engine) {
    if (engine.mDebugFps)
        engine.mDebugFps->mSectionStart = engine.mReadCounter();
}

// Ends one section and starts the next, so a run of sections needs startTimedSection only once.
// The new mark is read after endTiming, which keeps the time spent in that call out of the next
// section.
void Game::endTimedSection(Engine& engine, const char* name) {
    if (!engine.mDebugFps)
        return;
    engine.mDebugFps->endTiming(name, engine.mCounterFrequency);
    engine.mDebugFps->mSectionStart = engine.mReadCounter();
}

void Game::updateDebugTools(Engine& engine) {
    if (engine.mDebugConsole)
        engine.mDebugConsole->update();
    // Closed before the overlay draws, so its drawing is not counted as console time.
    endTimedSection(engine, "DbgCon U/R    ");
    if (engine.mDebugFps)
        engine.mDebugFps->draw();
}

bool Game::debugConsoleClaimsKey(const Engine& engine, int code) const {
    return engine.mDebugConsole && engine.mDebugConsole->claimsKey(code);
}

// Returns true when the key is used up, which makes onKey stop there. F7 to F10 are used up even
// without a recorder and then do nothing.
bool Game::onRecorderKey(Engine& engine, int code) {
    if (code < kF7 || code > vk::F10)
        return false;
    if (!engine.mInputRecorder)
        return true;
    InputRecorder& recorder = *engine.mInputRecorder;
    if (code == kF7) {
        // F7 and F8 are toggles, each looking only at its own state: F7 during playback goes to
        // startRecording.
        if (recorder.mState == RecorderRecording)
            recorder.stopRecording();
        else
            recorder.startRecording();
    } else if (code == kF8) {
        if (recorder.mState == RecorderPlaying)
            recorder.stopPlayback();
        else
            recorder.startPlayback();
    } else if (code == kF9) {
        DataElement recording;
        recorder.writeTo(recording);
        recording.saveFile(engine.mRecordingFile, true);
    } else {
        // F10 reads the file back, so that F8 replays what F9 wrote.
        DataElement file;
        // The recording is the file's first child. The emptiness test must come before front(),
        // which is undefined on an empty list; on failure the recorder is not touched.
        if (file.loadFile(engine.mRecordingFile, true) && !file.children.empty())
            recorder.readFrom(*file.children.front());
        else
            std::printf("Input Recording: no recording could be read from %s\n", engine.mRecordingFile.c_str());
    }
    return true;
}

void Game::deleteDebugTools(Engine& engine) {
    // The console goes first: it gives the standard output back for what shutdown still prints.
    delete engine.mDebugConsole;
    // The console may point to the overlay through mFps, so it must not outlive it. Each pointer
    // is nulled because the other methods test it before use.
    engine.mDebugConsole = nullptr;
    delete engine.mDebugFps;
    engine.mDebugFps = nullptr;
    delete engine.mInputRecorder;
    engine.mInputRecorder = nullptr;
}

// The engine's side of the debug tools: the console and the frame-time overlay made at start-up
// with "debug=true", the frame's timed sections, the input recorder's keys, and their deletion
// at shutdown.
#include "core/Engine.h"
#include "data/DataElement.h"
#include "debug/DebugConsole.h"
#include "debug/DebugFPS.h"
#include "debug/InputRecorder.h"
#include "platform/Keys.h"

#include <cstdio>

namespace {
constexpr int kF7 = vk::F1 + 6;
constexpr int kF8 = vk::F1 + 7;
constexpr int kF9 = vk::F1 + 8;
} // namespace

void Engine::createDebugConsole() {
    if (mDebugConsole)
        return;
    mDebugConsole = new DebugConsole();
    mDebugConsole->initialize();
}

void Engine::createFrameTimeOverlay() {
    if (mDebugFps)
        return;
    mDebugFps = new DebugFPS();
    mDebugFps->initialize();
    if (mDebugConsole)
        mDebugConsole->mFps = mDebugFps;
}

void Engine::handFrameTimeToOverlay() {
    if (!mDebugFps)
        return;
    mDebugFps->mFrameRate = mFps;
    mDebugFps->mFrameTime = mDeltaTime;
}

void Engine::startTimedSection() {
    if (mDebugFps)
        mDebugFps->mSectionStart = mReadCounter();
}

void Engine::endTimedSection(const char* name) {
    if (!mDebugFps)
        return;
    mDebugFps->endTiming(name, mCounterFrequency);
    mDebugFps->mSectionStart = mReadCounter();
}

void Engine::updateDebugTools() {
    if (mDebugConsole)
        mDebugConsole->update();
    endTimedSection("DbgCon U/R    ");
    if (mDebugFps)
        mDebugFps->draw();
}

bool Engine::debugConsoleClaimsKey(int code) const {
    return mDebugConsole && mDebugConsole->claimsKey(code);
}

bool Engine::onRecorderKey(int code) {
    if (code < kF7 || code > vk::F10)
        return false;
    if (!mInputRecorder)
        return true;
    InputRecorder& recorder = *mInputRecorder;
    if (code == kF7) {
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
        recording.saveFile(mRecordingFile, true);
    } else {
        // F10 reads the file back, so that F8 replays what F9 wrote.
        DataElement file;
        if (file.loadFile(mRecordingFile, true) && !file.children.empty())
            recorder.readFrom(*file.children.front());
        else
            std::printf("Input Recording: no recording could be read from %s\n", mRecordingFile.c_str());
    }
    return true;
}

void Engine::deleteDebugTools() {
    // The console goes first: it gives the standard output back for what shutdown still prints.
    delete mDebugConsole;
    mDebugConsole = nullptr;
    delete mDebugFps;
    mDebugFps = nullptr;
    delete mInputRecorder;
    mInputRecorder = nullptr;
}

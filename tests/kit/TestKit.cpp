/*
 * Backs the test helpers, most of which swap a piece of process-wide state on construction and put
 * the old value back on destruction. Because each one remembers only what it found, two that touch
 * the same state must end in reverse order of their creation. The engine fixture wires the static
 * fake clock into its own engine, so time moves only when a test advances it. Key helpers and the
 * recorder meet in the global gInput.
 */
#include "kit/TestKit.h"

#include "core/Input.h"
#include "core/Window.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace testkit {

std::int64_t FakeClock::now = 0;
std::vector<std::int64_t> FakeClock::sleeps;

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "fernwick-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    mPath = made ? made : pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return mPath + "/" + name;
}

void TempDir::write(const std::string& name, const std::string& contents) const {
    // An ofstream creates no folders, so a name such as "a/b.txt" needs "a" made first.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream out(file(name), std::ios::binary);
    out << contents;
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string TempDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    mOldLimit = limit.rlim_cur;
    // The signal of a write past the limit would end the test; the write then fails instead.
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the untouched hard limit lets the destructor raise it again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(mOldLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, mOldHandler);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : mName(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) {
        mOld = old;
        mHadOld = true;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (mHadOld)
        setenv(mName.c_str(), mOld.c_str(), 1);
    else
        unsetenv(mName.c_str());
}

DataHome::DataHome()
    : mHome("HOME", mDir.path()), mAppData("APPDATA", mDir.file("AppData")),
      mXdgData("XDG_DATA_HOME", mDir.file(".local/share")), mXdgCache("XDG_CACHE_HOME", mDir.file(".cache")),
      mXdgConfig("XDG_CONFIG_HOME", mDir.file(".config")) {}

void EngineFixture::SetUp() {
    previousEngine = gEngine;
    gEngine = &engine;
    FakeClock::reset();
    engine.mReadCounter = &FakeClock::read;
    engine.mSleepUntil = &FakeClock::sleepUntil;
    // Must match the 1e9 ticks per second in advance(): 0.5 s moves the clock by 500000000.
    engine.mCounterFrequency = 1000000000LL;
    engine.mTargetFps = 60.0;
    resetInput();
}

void EngineFixture::TearDown() {
    // The fixture's engine dies with the fixture, so gEngine must stop pointing to it here.
    gEngine = previousEngine;
    resetInput();
}

void EngineFixture::advance(double seconds) {
    FakeClock::now += static_cast<std::int64_t>(seconds * 1e9);
    engine.update();
}

void pressKey(int code) {
    gInput.onKeyDown(code);
}

void releaseKey(int code) {
    gInput.onKeyUp(code);
}

KeyEventRecorder::KeyEventRecorder() {
    gInput.subscribe(EventKey, this, &KeyEventRecorder::onKey);
}

KeyEventRecorder::~KeyEventRecorder() {
    gInput.unsubscribe(EventKey, this);
}

void KeyEventRecorder::onKey(Event event) {
    events.emplace_back(event.key.code, event.key.status);
}

// Writes the fields directly instead of calling onKeyUp, so no key events are announced, and
// subscribers stay subscribed.
void resetInput() {
    for (std::uint8_t& state : gInput.mKeyStates)
        state = KeyUp;
    for (bool& pending : gInput.mReleaseAfterRead)
        pending = false;
    gInput.mPointer = Vector2();
    gInput.mPreviousPointer = Vector2();
    gInput.mLastInputFromTouch = false;
    gInput.mLatestTouch = platform::TouchPoint();
    gInput.mTouchStart = platform::TouchPoint();
    gInput.mTouchSeen = false;
    gInput.mTouchReleasePending = false;
}

bool openTestWindow(Window& window) {
    if (!std::getenv("DISPLAY"))
        return false;
    return window.create("Fernwick", 1);
}

} // namespace testkit

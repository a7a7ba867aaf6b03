// The fixture kit every test folder shares: temporary folders, an engine with a fake clock,
// key events sent through Input the way the window sends them, and a real window for tests
// that draw.
#pragma once
#include "core/Engine.h"
#include "core/Event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;

private:
    std::string mPath;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string mName;
    std::string mOld;
    bool mHadOld = false;
};

// Writes past `bytes` fail (EFBIG) while the object lives: the system itself refuses them,
// whichever file call makes them. For tests of writes that fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t mOldLimit = 0;
    void (*mOldHandler)(int) = nullptr;
};

// A data home of its own while the object lives: HOME, APPDATA and the XDG data, cache and
// config folders all point into a fresh temporary folder. The test main gives every test one.
class DataHome {
public:
    DataHome();
    const std::string& path() const { return mDir.path(); }

private:
    TempDir mDir;  // removed after the variables are restored
    ScopedEnv mHome, mAppData, mXdgData, mXdgCache, mXdgConfig;
};

// A fake performance counter (1e9 ticks per second) that tests move by hand.
struct FakeClock {
    static std::int64_t now;
    static std::vector<std::int64_t> sleeps;  // the counter reading each sleep of the engine was to end at
    static std::int64_t read() { return now; }
    static void sleepUntil(std::int64_t counter) { sleeps.push_back(counter); }
    static void reset() {
        now = 0;
        sleeps.clear();
    }
};

// An engine that is not started (no window): gEngine points to it, its clock is fake and its
// game directory is the given folder. Restores gEngine and the input state afterwards.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame time of `seconds`: the fake clock advances and the engine runs one update.
    void advance(double seconds);

    Engine engine;
    Engine* previousEngine = nullptr;
};

// Key messages as the window's pump hands them to Input.
void pressKey(int code);
void releaseKey(int code);
// The status of every EventKey announced on gInput while the recorder lives.
class KeyEventRecorder : public Observer {
public:
    KeyEventRecorder();
    ~KeyEventRecorder() override;
    std::vector<std::pair<int, int>> events;  // (code, status)

private:
    void onKey(Event event);
};

// Clears every key byte and the pointer of gInput.
void resetInput();

// Opens the game window for drawing tests (under Xvfb); false when no display is there, in
// which case the test skips itself.
bool openTestWindow(class Window& window);

} // namespace testkit

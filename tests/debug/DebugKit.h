// Fixtures for the debug tools: the shipped debug tunables loaded, and an engine with debug on
// whose console and frame-time overlay are made and handed to it as start-up does. The real
// standard output is a tee: tests read what reached it, and it still shows on the terminal.
#pragma once
#include "debug/DebugConsole.h"
#include "debug/DebugFPS.h"
#include "kit/LevelKit.h"
#include "platform/Keys.h"

#include <iostream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>

namespace debugtest {

// Keeps every byte written to it and passes it on to another buffer.
class TeeBuffer : public std::streambuf {
public:
    explicit TeeBuffer(std::streambuf* next) : mNext(next) {}
    std::string text;

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override { return mNext ? mNext->pubsync() : 0; }

private:
    std::streambuf* mNext;
};

// The console and overlay of an engine with "debug=true", made as start-up makes them.
class DebugTools {
public:
    explicit DebugTools(Engine& engine, const std::map<std::string, std::string>& overrides = {});
    ~DebugTools();
    // What reached the real standard output since the tools were made.
    const std::string& realOutput() const { return mTee.text; }

    Engine& engine;
    testkit::TempDir gameDir;   // the log file goes here
    TeeBuffer mTee;
    std::streambuf* mSavedCout;
    DebugConsole* console = nullptr;
    DebugFPS* fps = nullptr;
};

template <class Base>
class WithDebugTools : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        tools = std::make_unique<DebugTools>(this->engine);
    }
    void TearDown() override {
        Base::TearDown();
        tools.reset();
    }
    DebugConsole& console() { return *tools->console; }
    DebugFPS& fps() { return *tools->fps; }
    // Ctrl down for a frame (so it counts as held), then the key tapped, then Ctrl let go.
    void chord(int key) {
        testkit::pressKey(vk::Control);
        this->frame();
        testkit::pressKey(key);
        testkit::releaseKey(key);
        this->frame();
        testkit::releaseKey(vk::Control);
        this->frame();
    }
    // A key held for `count` frames.
    void hold(int key, int count) {
        testkit::pressKey(key);
        for (int i = 0; i < count; ++i)
            this->frame();
        testkit::releaseKey(key);
        this->frame();
    }

    std::unique_ptr<DebugTools> tools;
};

using ConsoleScene = WithDebugTools<testkit::SceneFixture>;
using ConsoleLevel = WithDebugTools<testkit::LevelFixture>;

} // namespace debugtest

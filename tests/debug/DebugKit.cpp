/*
 * Slips a recording stream buffer under std::cout before the console is built, so that output the
 * console passes on is kept in the tee's text and still reaches the earlier buffer. The destructor
 * takes the tools away from the engine before deleting them.
 */
#include "DebugKit.h"

namespace debugtest {

TeeBuffer::int_type TeeBuffer::overflow(int_type character) {
    // An eof argument carries no character: nothing is stored, and the non-eof result reports
    // success.
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    text.push_back(traits_type::to_char_type(character));
    if (mNext)
        mNext->sputc(traits_type::to_char_type(character));
    return character;
}

std::streamsize TeeBuffer::xsputn(const char* data, std::streamsize size) {
    text.append(data, static_cast<std::size_t>(size));
    if (mNext)
        mNext->sputn(data, size);
    return size;
}

DebugTools::DebugTools(Engine& owner, const std::map<std::string, std::string>& overrides)
    : engine(owner), mTee(std::cout.rdbuf()), mSavedCout(std::cout.rdbuf()) {
    testkit::loadShippedGlobals("debug.txt", overrides);
    engine.mDebug = true;
    engine.mGameDir = gameDir.path() + "/";
    std::cout.rdbuf(&mTee);
    console = new DebugConsole();
    console->initialize();
    fps = new DebugFPS();
    fps->initialize();
    console->mFps = fps;
    engine.mDebugConsole = console;
    engine.mDebugFps = fps;
}

DebugTools::~DebugTools() {
    engine.mDebugConsole = nullptr;
    engine.mDebugFps = nullptr;
    delete console;
    delete fps;
    // Must happen before mTee is destroyed, or std::cout would keep a dangling buffer.
    std::cout.rdbuf(mSavedCout);
    engine.mDebug = false;
    engine.mGameDir.clear();
}

} // namespace debugtest

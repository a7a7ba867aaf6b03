// What every fuzz harness shares: a scratch game folder and data home of its own, a headless
// engine on a fake clock, and the capture of what a reader prints (every rejected input must
// say so in a line, as the player would see it).
#pragma once
#include "core/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzkit {

// The harness's own folder (made on first use, removed at exit): the game folder of its
// engines, and below it the data home, so no run ever touches the player's files. Ends with '/'.
const std::string& scratchDir();
// Writes `bytes` to scratchDir() + relativePath, making its folders.
void writeScratch(const std::string& relativePath, std::string_view bytes);
// The repository's files of one kind (shipped data texts, scripts), for the tunables the
// harnesses load and for the tests that read the seeds.
std::string sourceDir();
std::string readWholeFile(const std::string& path);

// The ".arc" file a text form (data/ArcText.h) packs into, scrambled as on disk.
std::string packedFile(std::string_view text);

// Loads the shipped tunables (packed from their text forms) into GlobalData once more.
void loadShippedGlobals();

// An engine that is never started (no window, no sound device): gEngine points to it for its
// life, its clock is fake, its game folder is scratchDir() and the data home is the scratch
// one. Input is cleared on both ends.
class HeadlessEngine {
public:
    HeadlessEngine();
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // One frame of 1/60 s.
    void frame();
    Engine& engine() { return mEngine; }

private:
    Engine mEngine;
    Engine* mPrevious = nullptr;
};

// Everything written to the standard output and error streams (printf, std::cout, std::cerr,
// fprintf(stderr)) while it lives, kept from the terminal. The sanitizers write to the error
// descriptor directly, so their reports still show.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // What was printed so far.
    std::string text();

private:
    int mSavedOut = -1;
    void* mSavedErrFile = nullptr;
    void* mSavedCerr = nullptr;
    void* mSavedCout = nullptr;
};

// Ends the run as a finding with `what` on the error descriptor: the reader broke a promise
// that no sanitizer checks (a silent refusal, lost progress, a tree that does not read back).
[[noreturn]] void fail(const char* what);

} // namespace fuzzkit

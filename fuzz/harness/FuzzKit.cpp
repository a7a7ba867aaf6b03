#include "FuzzKit.h"

#include "core/Input.h"
#include "debug/InputRecorder.h"
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/Scramble.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace fuzzkit {

namespace {

std::string gScratch;

void removeScratch() {
    std::error_code ignored;
    if (!gScratch.empty())
        std::filesystem::remove_all(gScratch, ignored);
}

void clearInput() {
    for (std::uint8_t& state : gInput.mKeyStates)
        state = KeyUp;
    gInput.mPointer = Vector2();
    gInput.mPreviousPointer = Vector2();
}

std::int64_t gNow = 0;
std::int64_t readClock() { return gNow; }
void noSleep(std::int64_t) {}  // the fake clock moves only by frame()

// One memory file per stream for the whole process, emptied at each capture.
int captureDescriptor(const char* name) {
    static int out = -1;
    static int err = -1;
    int& fd = name[0] == 'o' ? out : err;
    if (fd < 0)
        fd = memfd_create(name, 0);
    return fd;
}

std::string readDescriptor(int fd) {
    std::string text;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return text;
    text.resize(static_cast<std::size_t>(size));
    const ssize_t got = pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::stringstream& capturedCout() {
    static std::stringstream stream;
    return stream;
}

std::stringstream& capturedCerr() {
    static std::stringstream stream;
    return stream;
}

} // namespace

const std::string& scratchDir() {
    if (gScratch.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fernwick-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            fail("no scratch folder");
        gScratch = pattern + "/";
        std::filesystem::create_directories(gScratch + "home");
        std::atexit(&removeScratch);
    }
    return gScratch;
}

void writeScratch(const std::string& relativePath, std::string_view bytes) {
    const std::filesystem::path path = scratchDir() + relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string sourceDir() {
    return FERNWICK_SOURCE_DIR;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string packedFile(std::string_view text) {
    DataElement root;
    std::string error;
    if (!textToArc(text, root, error))
        fail("a data text of the repository does not read");
    std::string bytes;
    root.serialize(bytes);
    scrambleInPlace(bytes);
    return bytes;
}

void loadShippedGlobals() {
    // Packed as the build packs GlobalData.arc: the main text, then every part in name order;
    // then read through the file, as the game reads it.
    static const bool packed = [] {
        std::vector<std::string> parts;
        for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/assets/data/globals"))
            if (entry.path().extension() == ".txt")
                parts.push_back(entry.path().string());
        std::sort(parts.begin(), parts.end());
        std::vector<std::string> files{sourceDir() + "/assets/data/GlobalData.arc.txt"};
        files.insert(files.end(), parts.begin(), parts.end());
        DataElement root;
        for (const std::string& part : files) {
            std::string error;
            if (!textToArc(readWholeFile(part), root, error))
                fail("the shipped tunables do not read");
        }
        return root.saveFile(scratchDir() + "ShippedGlobals.arc", false);
    }();
    if (!packed)
        fail("the shipped tunables do not pack");
    HeadlessEngine inScratch;
    OutputCapture quiet;
    if (!loadGlobalData("ShippedGlobals.arc"))
        fail("the shipped tunables do not load");
}

HeadlessEngine::HeadlessEngine() : mPrevious(gEngine) {
    // Set at every run: a test around the harness may have pointed them elsewhere since.
    const std::string home = scratchDir() + "home";
    setenv("APPDATA", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    gEngine = &mEngine;
    mEngine.mReadCounter = &readClock;
    mEngine.mSleepUntil = &noSleep;
    mEngine.mCounterFrequency = 1000000000LL;
    mEngine.mTargetFps = 60.0;
    mEngine.mGameDir = scratchDir();
    clearInput();
}

HeadlessEngine::~HeadlessEngine() {
    // The settings may have made the input recorder, which the game frees at shutdown; this
    // engine never starts, so it never shuts down.
    delete mEngine.mInputRecorder;
    mEngine.mInputRecorder = nullptr;
    gEngine = mPrevious;
    clearInput();
}

void HeadlessEngine::frame() {
    gNow += 1000000000LL / 60;
    mEngine.update();
}

OutputCapture::OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    const int out = captureDescriptor("out");
    const int err = captureDescriptor("err");
    if (out < 0 || err < 0)
        return;
    // Emptied and rewound: the offset is shared by every duplicate, and a write past the end
    // of an emptied file would leave zeros before the text.
    for (int fd : {out, err}) {
        (void)ftruncate(fd, 0);
        lseek(fd, 0, SEEK_SET);
    }
    mSavedOut = dup(STDOUT_FILENO);
    dup2(out, STDOUT_FILENO);
    // The error stream by its FILE and its C++ stream, not by descriptor: the sanitizers'
    // reports go to the descriptor and must stay visible.
    FILE* errFile = fdopen(dup(err), "w");
    mSavedErrFile = stderr;
    stderr = errFile;
    capturedCout().str("");
    capturedCerr().str("");
    mSavedCerr = std::cerr.rdbuf(capturedCerr().rdbuf());
    (void)mSavedCout;
}

OutputCapture::~OutputCapture() {
    if (mSavedOut < 0)
        return;
    std::fflush(stdout);
    std::cout.flush();
    dup2(mSavedOut, STDOUT_FILENO);
    close(mSavedOut);
    std::fclose(stderr);
    stderr = static_cast<FILE*>(mSavedErrFile);
    std::cerr.rdbuf(static_cast<std::streambuf*>(mSavedCerr));
}

std::string OutputCapture::text() {
    if (mSavedOut < 0)
        return {};
    std::fflush(stdout);
    std::cout.flush();
    std::fflush(stderr);
    return readDescriptor(captureDescriptor("out")) + readDescriptor(captureDescriptor("err")) +
           capturedCerr().str();
}

void fail(const char* what) {
    std::string line = std::string("fuzz finding: ") + what + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
    std::abort();
}

} // namespace fuzzkit

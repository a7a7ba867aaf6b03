// glibc keeps stdout in a plain variable that may be assigned: printf and puts read it at every
// call. A cookie stream in its place hands each write to the sink.
#include "platform/StandardOutput.h"

#include <cstdio>
#include <sys/types.h>

namespace platform {
namespace {

FILE* gOwnStdout = nullptr;      // the stream stdout had before the redirection
FILE* gCookieStream = nullptr;
OutputSink gSink = nullptr;
void* gSinkContext = nullptr;

ssize_t writeToSink(void* /*cookie*/, const char* data, size_t size) {
    if (gSink)
        gSink(gSinkContext, data, size);
    return static_cast<ssize_t>(size);
}

} // namespace

bool redirectStandardOutput(OutputSink sink, void* context) {
    gSink = sink;
    gSinkContext = context;
    if (gCookieStream)
        return true;
    cookie_io_functions_t functions{};
    functions.write = writeToSink;
    FILE* stream = fopencookie(nullptr, "w", functions);
    if (!stream)
        return false;
    // Unbuffered, so printf and the C++ streams interleave in the order they were written.
    setvbuf(stream, nullptr, _IONBF, 0);
    std::fflush(stdout);
    gOwnStdout = stdout;
    gCookieStream = stream;
    stdout = stream;
    return true;
}

void lineBufferStandardOutput() {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void restoreStandardOutput() {
    if (!gCookieStream)
        return;
    std::fflush(gCookieStream);
    stdout = gOwnStdout;
    std::fclose(gCookieStream);
    gCookieStream = nullptr;
    gOwnStdout = nullptr;
    gSink = nullptr;
    gSinkContext = nullptr;
}

} // namespace platform

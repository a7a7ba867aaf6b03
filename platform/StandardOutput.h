// The C standard output (printf, puts, fwrite on stdout) routed into a callback while the debug
// console captures the program's output. C++ streams are redirected by their own buffers; this
// is the half that stdio needs. Callers: the debug console, and main for the line buffering.
#pragma once
#include <cstddef>

namespace platform {

using OutputSink = void (*)(void* context, const char* data, std::size_t size);

// From now on every write to stdout reaches `sink` at once, unbuffered and in order. False when
// the stream cannot be replaced (stdout is then left as it was). Redirecting twice replaces the
// sink.
bool redirectStandardOutput(OutputSink sink, void* context);
// Gives stdout its own stream back; nothing when it is not redirected.
void restoreStandardOutput();
// Makes stdout line-buffered whatever it goes to (a file or a pipe was fully buffered, so
// nothing the game printed showed before it ended, and a crash lost it). Call before any output.
void lineBufferStandardOutput();

} // namespace platform

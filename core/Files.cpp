/*
 * Reads, writes, replaces and lists whole files through the platform layer, and checks names that
 * come from outside before a caller opens them. Reads and writes first turn a relative path into a
 * full one using the engine's game directory, then work on a file handle and log failures through
 * the engine. The name checks are separate: the read and write functions do not call them, so a
 * caller holding a name from data must ask first.
 */
#include "core/Files.h"

#include "core/Engine.h"
#include "core/Heap.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>

namespace {

// With no engine yet the message is dropped, so file calls still work that early.
void logLine(const std::string& message) {
    if (gEngine)
        gEngine->log(message);
}

std::string gameDir() {
    return gEngine ? gEngine->getGameDir() : std::string();
}

// The two parts are joined with nothing between them, so the game directory must already end in a
// separator.
std::string fullPath(const std::string& path, bool relative) {
    return relative ? gameDir() + path : path;
}

platform::WriteDisposition dispositionOf(int mode) {
    switch (mode) {
    case WriteCreateNew: return platform::WriteDisposition::CreateNew;
    // Opening this way keeps the old content, which is why writeFile then has to seek to the end.
    case WriteAppend: return platform::WriteDisposition::OpenAlways;
    default: return platform::WriteDisposition::CreateAlways;
    }
}

// Takes an unsigned char so that bytes from 0x80 up do not turn negative and count as below 32.
bool isControl(unsigned char c) {
    return c < 32 || c == 127;
}

// The checks every name from outside passes: not empty, not too long, no control character and
// no "..".
bool passesNameBasics(std::string_view name) {
    // ".." is refused anywhere, so "a..b" fails as well as "../a".
    if (name.empty() || name.size() > kMaxNameBytes || name.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : name)
        if (isControl(c))
            return false;
    return true;
}

} // namespace

bool isSafeFileName(std::string_view name) {
    return passesNameBasics(name) && name.find_first_of("/\\") == std::string_view::npos;
}

bool isSafeAssetPath(std::string_view path) {
    // front() needs a non-empty path, which passesNameBasics has already made sure of; keep it
    // first in the chain.
    return passesNameBasics(path) && path.front() != '/' && path.find('\\') == std::string_view::npos;
}

bool isSafeDataPath(std::string_view path) {
    return passesNameBasics(path) && path.front() != '/' && path.front() != '\\';
}

bool acceptsDataFile(const std::string& file, const char* what) {
    if (file.empty() || isSafeDataPath(file))
        return true;
    // Said once for each asker and name; what is remembered is bounded (names come from data).
    static std::set<std::string> told;
    const std::string quoted = messageQuote(file);
    // Forgetting everything at 1024 entries bounds the memory; the price is that an old refusal
    // may be printed once more.
    if (told.size() >= 1024)
        told.clear();
    // The zero byte keeps asker and name apart, so "ab" with "c" and "a" with "bc" stay different
    // keys. Names that quote alike, such as long ones sharing their first 80 bytes and both cut,
    // count as one.
    if (told.insert(std::string(what) + '\0' + quoted).second)
        std::printf("%s \"%s\" refused: it is not a file inside the game folder\n", what, quoted.c_str());
    return false;
}

std::string messageQuote(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string result;
    for (unsigned char c : text.substr(0, kShown)) {
        if (isControl(c) || c >= 0x80) {
            // Room for a backslash, an x, two hex digits and the end mark: a newline byte becomes
            // \x0A.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            result += hex;
        } else {
            result += static_cast<char>(c);
        }
    }
    if (text.size() > kShown)
        result += "...";
    return result;
}

bool fileExists(const std::string& path) {
    return platform::pathExists(gameDir() + path);
}

std::string readFile(const std::string& path, bool relative) {
    const std::string full = fullPath(path, relative);
    platform::FileHandle file;
    if (!file.openRead(full)) {
        logLine("Error opening file: " + full);
        return {};
    }
    std::int64_t size = 0;
    if (!file.size(size)) {
        logLine("Error getting file size: " + full);
        return {};
    }
    std::string result;
    try {
        result.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        logLine("Error allocating buffer for file: " + full);
        return {};
    }
    // An empty file skips the read and returns the same empty string as a failure; only the log
    // tells them apart.
    if (size > 0 && !file.readAll(result.data(), result.size())) {
        logLine("Error reading file: " + full);
        return {};
    }
    return result;
}

bool writeFile(const std::string& path, const std::string& data, int mode, bool relative) {
    const std::string full = fullPath(path, relative);
    platform::FileHandle file;
    if (!file.openWrite(full, dispositionOf(mode))) {
        // A failed WriteCreateNew stays unlogged, since an existing file is an expected answer
        // there.
        if (mode == WriteAppend)
            logLine("Error opening file: " + full);
        else if (mode != WriteCreateNew)
            logLine("Error creating file: " + full);
        return false;
    }
    if (mode == WriteAppend && !file.seekToEnd()) {
        logLine("Error appending file: " + full);
        return false;
    }
    if (!file.writeAll(data.data(), data.size())) {
        logLine("Error writing file: " + full);
        return false;
    }
    // Logged only after the data is written: flushLog passes the engine's log buffer itself as
    // data, and a line added earlier would change what is being written.
    logLine("Successfully wrote file: " + full);
    return true;
}

bool replaceFile(const std::string& path, const std::string& data, bool relative) {
    std::string problem;
    return replaceFile(path, data, relative, problem);
}

bool replaceFile(const std::string& path, const std::string& data, bool relative, std::string& problem) {
    const std::string full = fullPath(path, relative);
    // A name of its own per write: two copies of the game writing one fixed name had one's
    // rename carry the other's half-written file into place.
    const std::string temporary = platform::uniqueTemporaryPath(full);
    // The error text is read before logging, because logging may write a file and replace the last
    // error. For the same reason callers run this before closing or removing the temporary file.
    const auto failed = [&](const std::string& step) {
        problem = step + ": " + platform::lastErrorText();
        logLine("Error writing file: " + full + " (" + problem + ")");
        return false;
    };
    platform::FileHandle file;
    // CreateNew makes an existing file of that name a failure instead of overwriting it, so there
    // is nothing to remove on this path.
    if (!file.openWrite(temporary, platform::WriteDisposition::CreateNew))
        return failed("cannot create " + temporary);
    // The sync comes before the rename so that the new name does not point at content still
    // waiting to reach the disk.
    if (!file.writeAll(data.data(), data.size()) || !file.sync()) {
        failed("cannot write " + temporary);
        file.close();
        platform::removeFile(temporary);
        return false;
    }
    // Closed first because some platforms refuse to rename a file that is still open.
    file.close();
    if (!platform::renameFile(temporary, full)) {
        failed("cannot rename " + temporary);
        platform::removeFile(temporary);
        return false;
    }
    // A copy of the game killed between its write and its rename left its temporary file; one
    // such file for every kill piled up beside the save.
    platform::removeStaleTemporaries(full);
    logLine("Successfully wrote file: " + full);
    return true;
}

// Names are collected apart first, so a failed listing leaves the caller's list as it was; on
// success entries are added after those already there.
bool listDirectory(const std::string& directory, std::vector<std::string>& list) {
    std::vector<std::string> names;
    if (!platform::listDirectoryNames(directory, names))
        return false;
    for (const std::string& name : names)
        list.push_back(directory + "/" + name);
    return true;
}

bool deleteFile(const std::string& path) {
    return platform::removeFile(path);
}

void* allocateBuffer(std::size_t bytes) {
    return ::operator new(bytes);
}

void freeBuffer(void* buffer) {
    ::operator delete(buffer);
}

// This record comes from the private heap, not from operator new, so it must not be handed to
// freeBuffer.
void* allocateParticle() {
    return privateHeapAllocate(kParticleRecordSize);
}

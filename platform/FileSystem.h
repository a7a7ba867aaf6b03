// Files and folders over the operating system. Paths are narrow UTF-8 strings; a '\' in a
// path (data written on other systems uses it) is taken as '/'.
// Callers: core/Files.cpp (the game's file helpers) and the save-data folder code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How a file is opened for writing.
enum class WriteDisposition {
    CreateNew,     // fails when the file exists
    CreateAlways,  // create or truncate
    OpenAlways,    // open or create, keep the contents
};

class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool openRead(const std::string& path);
    bool openWrite(const std::string& path, WriteDisposition disposition);
    bool size(std::int64_t& bytes) const;
    // Reads exactly `bytes` bytes (looping over short reads); false on error or early end.
    bool readAll(void* buffer, std::size_t bytes);
    bool writeAll(const void* buffer, std::size_t bytes);
    bool seekToEnd();
    // Flushes the written bytes to the disk.
    bool sync();
    void close();
    bool isOpen() const { return mFd >= 0; }

private:
    int mFd = -1;  // the POSIX descriptor, -1 when closed
};

// An exclusive lock on a lock file, held while the object lives: two processes (or two threads)
// that lock the same path take turns. The file is made when missing and left in place.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Waits for the lock; false when the lock file cannot be opened.
    bool lock(const std::string& path);
    void unlock();

private:
    int mFd = -1;
};

// A name for a temporary file beside `path` that no other write of this or another process
// uses at the same time: path + ".tmp." + process id + "." + a counter.
std::string uniqueTemporaryPath(const std::string& path);
// Deletes the temporary files of `path` that a process no longer running left behind (killed
// between its write and its rename); those of running processes, this one included, stay.
// How many went.
std::size_t removeStaleTemporaries(const std::string& path);
// The text of the last error of a file call on this thread ("No space left on device").
std::string lastErrorText();

// Turns every '\' into '/'.
std::string normalisePath(const std::string& path);
bool pathExists(const std::string& path);
// Size and modification time tell one take of a file from the next (a designer's new save of it).
struct FileTake {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const FileTake&) const = default;
};
// False when the file cannot be looked at.
bool fileTake(const std::string& path, FileTake& take);
bool isDirectory(const std::string& path);
// Every entry of the folder, "." and ".." included, sorted by name; false when it cannot be read.
bool listDirectoryNames(const std::string& directory, std::vector<std::string>& names);
bool removeFile(const std::string& path);
// Replaces `to` by `from` in one step (both in the same folder).
bool renameFile(const std::string& from, const std::string& to);
// Makes the folder and any missing parents; true when it exists afterwards.
bool createDirectories(const std::string& path);
// The working directory, without a trailing '/'.
std::string currentDirectory();
// The value of an environment variable, or empty.
std::string environmentVariable(const char* name);

} // namespace platform

/*
 * File access over POSIX descriptors: whole reads and writes, an exclusive lock between processes,
 * directory work and clearing up abandoned temporary files. Paths from callers go through
 * normalisePath before they reach the system. FileHandle and FileLock each own one descriptor,
 * with -1 for none, and release it on reopening and in the destructor. Failures come back as
 * false, and lastErrorText then puts errno into words. uniqueTemporaryPath and temporaryOwner
 * share one name pattern, which must change in both together, or removeStaleTemporaries no longer
 * recognises the leftovers.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileHandle::~FileHandle() {
    close();
}

bool FileHandle::openRead(const std::string& path) {
    close();
    mFd = ::open(normalisePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    // On a folder, open with O_RDONLY succeeds and only the later reads fail, so folders are
    // turned away here.
    if (mFd >= 0 && isDirectory(path)) {
        close();
        return false;
    }
    return mFd >= 0;
}

bool FileHandle::openWrite(const std::string& path, WriteDisposition disposition) {
    close();
    // Without O_EXCL or O_TRUNC, an existing file keeps its content and writing begins at its
    // first byte unless seekToEnd is called.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (disposition == WriteDisposition::CreateNew)
        flags |= O_EXCL;
    else if (disposition == WriteDisposition::CreateAlways)
        flags |= O_TRUNC;
    mFd = ::open(normalisePath(path).c_str(), flags, 0644);
    return mFd >= 0;
}

bool FileHandle::size(std::int64_t& bytes) const {
    struct stat info {};
    if (mFd < 0 || fstat(mFd, &info) != 0)
        return false;
    bytes = static_cast<std::int64_t>(info.st_size);
    return true;
}

bool FileHandle::readAll(void* buffer, std::size_t bytes) {
    auto* out = static_cast<char*>(buffer);
    // One read may return less than was asked, so the loop goes on until the buffer is full; a
    // request for zero bytes succeeds without touching the descriptor.
    while (bytes > 0) {
        ssize_t got = ::read(mFd, out, bytes);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early. That counts as failure too, and the front of the buffer
        // may already be overwritten.
        if (got <= 0)
            return false;
        out += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

bool FileHandle::writeAll(const void* buffer, std::size_t bytes) {
    const auto* in = static_cast<const char*>(buffer);
    while (bytes > 0) {
        // A write may take only a part: if 4096 of 10000 bytes go out, the next round starts 4096
        // further on with 5904 left.
        ssize_t put = ::write(mFd, in, bytes);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        bytes -= static_cast<std::size_t>(put);
    }
    return true;
}

bool FileHandle::seekToEnd() {
    return ::lseek(mFd, 0, SEEK_END) >= 0;
}

bool FileHandle::sync() {
    return mFd >= 0 && ::fsync(mFd) == 0;
}

void FileHandle::close() {
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::lock(const std::string& path) {
    unlock();
    mFd = ::open(normalisePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (mFd < 0)
        return false;
    // flock waits here until the present holder lets go. A signal only interrupts the wait, so
    // EINTR tries again.
    while (::flock(mFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            unlock();
            return false;
        }
    }
    return true;
}

void FileLock::unlock() {
    if (mFd >= 0)
        ::close(mFd);  // closing the descriptor releases the lock
    mFd = -1;
}

std::string uniqueTemporaryPath(const std::string& path) {
    // The counter keeps names apart within one process and the process id keeps processes apart:
    // for "a.dat", process 812 first gets "a.dat.tmp.812.1".
    static std::atomic<unsigned long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

namespace {

// The process id of a name that uniqueTemporaryPath made for the file `base` (digits, a point,
// digits after base + ".tmp."); 0 for any other name.
pid_t temporaryOwner(const std::string& name, const std::string& base) {
    const std::string stem = base + ".tmp.";
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
        return 0;
    const std::string rest = name.substr(stem.size());
    const std::size_t point = rest.find('.');
    // Ten digits at most keep std::stoll in range, so it cannot throw below.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // For base "a.dat", the name "a.dat.tmp.812.3" leaves "812.3" and yields 812. "a.dat.tmp.812"
    // lacks the second point, and "a.dat.tmp.8.1.2" fails because "1.2" is not all digits.
    if (point == std::string::npos || !digits(rest.substr(0, point)) || !digits(rest.substr(point + 1)))
        return 0;
    const long long pid = std::stoll(rest.substr(0, point));
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 delivers nothing; kill then only checks whether the process can be signalled.
bool processRunning(pid_t pid) {
    // EPERM: it runs under another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// A write takes a moment: a file this old is no copy's write in progress, also where its owner's
// process id means nothing here (a copy in another process namespace sharing the folder).
bool untouchedForMinutes(const std::string& path) {
    struct stat status {};
    constexpr time_t kStaleSeconds = 10 * 60;
    // If stat fails the answer is false, so a file of unknown age is kept. So is one whose time
    // lies in the future, as the difference is negative.
    return ::stat(path.c_str(), &status) == 0 && ::time(nullptr) - status.st_mtime >= kStaleSeconds;
}

} // namespace

std::size_t removeStaleTemporaries(const std::string& path) {
    const std::string normal = normalisePath(path);
    const std::size_t slash = normal.rfind('/');
    // "x/y/a" gives the folder "x/y", "/a" gives "/" and a bare "a" gives ".".
    const std::string folder = slash == std::string::npos ? "." : normal.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? normal : normal.substr(slash + 1);
    std::vector<std::string> names;
    if (base.empty() || !listDirectoryNames(folder, names))
        return 0;
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const pid_t owner = temporaryOwner(name, base);
        const std::string file = folder + "/" + name;
        // The order matters: owner 0 marks a foreign name and must be ruled out before kill, where
        // process id 0 would mean the caller's own process group. The unlink comes last, once
        // every other test has passed.
        if (owner != 0 && owner != ::getpid() && !processRunning(owner) && untouchedForMinutes(file) &&
            ::unlink(file.c_str()) == 0)
            removed += 1;
    }
    return removed;
}

// errno belongs to the latest failed call on this thread, so ask for the text before another call
// can overwrite it.
std::string lastErrorText() {
    return std::strerror(errno);
}

std::string normalisePath(const std::string& path) {
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    return ::stat(normalisePath(path).c_str(), &info) == 0;
}

bool fileTake(const std::string& path, FileTake& take) {
    struct stat info {};
    if (::stat(normalisePath(path).c_str(), &info) != 0)
        return false;
    take.size = info.st_size;
    // Nanoseconds, not whole seconds, so that two writes within the same second can still show
    // different times.
    take.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(normalisePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool listDirectoryNames(const std::string& directory, std::vector<std::string>& names) {
    DIR* dir = ::opendir(normalisePath(directory).c_str());
    if (!dir)
        return false;
    std::vector<std::string> found;
    while (dirent* entry = ::readdir(dir))
        found.emplace_back(entry->d_name);
    ::closedir(dir);
    // readdir promises no order, so the new names are sorted before they are appended; names
    // already in the list stay in front. "." and ".." are included.
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

bool removeFile(const std::string& path) {
    return ::unlink(normalisePath(path).c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    // An existing destination is replaced in one step, but a rename across file systems fails.
    return ::rename(normalisePath(from).c_str(), normalisePath(to).c_str()) == 0;
}

bool createDirectories(const std::string& path) {
    std::string normal = normalisePath(path);
    if (normal.empty())
        return false;
    // The search starts at 1 so that a leading slash does not yield an empty prefix: "/a/b" makes
    // "/a", then "/a/b" in the round where no slash is left.
    for (std::size_t slash = normal.find('/', 1); ; slash = normal.find('/', slash + 1)) {
        std::string prefix = normal.substr(0, slash);
        // EEXIST is accepted because another process may create the folder between the check and
        // mkdir. If a plain file has the name instead, a later mkdir or the final isDirectory
        // fails.
        if (!prefix.empty() && !isDirectory(prefix) && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return isDirectory(normal);
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    // A path that does not fit the buffer makes getcwd fail, and "." still names the same folder.
    if (!::getcwd(buffer.data(), buffer.size()))
        return ".";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty string.
    return value ? value : "";
}

} // namespace platform

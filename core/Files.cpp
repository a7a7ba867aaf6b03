#include "core/Files.h"

#include "core/Engine.h"
#include "core/Heap.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <new>

namespace {

void logLine(const std::string& message) {
    if (gEngine)
        gEngine->log(message);
}

std::string gameDir() {
    return gEngine ? gEngine->getGameDir() : std::string();
}

std::string fullPath(const std::string& path, bool relative) {
    return relative ? gameDir() + path : path;
}

platform::WriteDisposition dispositionOf(int mode) {
    switch (mode) {
    case WriteCreateNew: return platform::WriteDisposition::CreateNew;
    case WriteAppend: return platform::WriteDisposition::OpenAlways;
    default: return platform::WriteDisposition::CreateAlways;
    }
}

} // namespace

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
    logLine("Successfully wrote file: " + full);
    return true;
}

bool replaceFile(const std::string& path, const std::string& data, bool relative) {
    const std::string full = fullPath(path, relative);
    const std::string temporary = full + ".tmp";
    platform::FileHandle file;
    if (!file.openWrite(temporary, platform::WriteDisposition::CreateAlways)) {
        logLine("Error creating file: " + temporary);
        return false;
    }
    if (!file.writeAll(data.data(), data.size()) || !file.sync()) {
        logLine("Error writing file: " + temporary);
        file.close();
        platform::removeFile(temporary);
        return false;
    }
    file.close();
    if (!platform::renameFile(temporary, full)) {
        logLine("Error writing file: " + full);
        platform::removeFile(temporary);
        return false;
    }
    logLine("Successfully wrote file: " + full);
    return true;
}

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

void* allocateParticle() {
    return privateHeapAllocate(kParticleRecordSize);
}

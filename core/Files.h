// The game's file helpers: whole-file reads and writes as byte strings, existence, folder
// listings and deletion, with paths relative to the game directory or absolute.
// Every message goes through Engine::log, so it is only recorded with debug on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Write modes of writeFile; any other value acts as WriteOverwrite.
enum WriteMode {
    WriteCreateNew = 0,  // fails (silently) when the file exists
    WriteOverwrite = 1,  // create or overwrite
    WriteAppend = 2,     // open or create, append at the end
};

// True when game directory + path exists (always relative to the game directory).
bool fileExists(const std::string& path);
// The whole file, every byte; empty on any failure (a missing file reads like an empty one).
std::string readFile(const std::string& path, bool relative);
// Writes all of `data` once with the given mode.
bool writeFile(const std::string& path, const std::string& data, int mode, bool relative);
// Writes `data` to a temporary file beside `path`, then renames it over `path`, so a reader
// sees the old file or the new one, never a part of the new one.
// The temporary file has a name of its own per write, so two writers never share one; those
// that writers killed before their rename left beside `path` go after a write that works.
bool replaceFile(const std::string& path, const std::string& data, bool relative);
// The same; on false `problem` says which step failed and why.
bool replaceFile(const std::string& path, const std::string& data, bool relative, std::string& problem);
// Appends directory + "/" + name for every entry ("." and ".." included), sorted by name.
bool listDirectory(const std::string& directory, std::vector<std::string>& list);
// Deletes the file; the path is used as given.
bool deleteFile(const std::string& path);

// Names from outside (typed in the editor or read from a level, a cutscene, the save) that must
// stay inside their folder. Each is refused when empty, longer than kMaxNameBytes or holding a
// control character or "..".
constexpr std::size_t kMaxNameBytes = 256;
// A level or archetype name: also without "/" or "\".
bool isSafeFileName(std::string_view name);
// A file below the game folder typed by the user: relative, without "\".
bool isSafeAssetPath(std::string_view path);
// A file below the game folder named by data: relative, where '\' counts as '/'.
bool isSafeDataPath(std::string_view path);
// isSafeDataPath, for a caller about to open the file: a refused name is said in one line
// ("Picture \"../x.png\" refused: ..."), once per name for the run (a restart reads a level
// again). An empty name is no file and passes.
bool acceptsDataFile(const std::string& file, const char* what);
// A text from a file as a message shows it: at most its first 80 bytes (then "..."), bytes
// outside printable ASCII as \xHH, so one bad value makes one short line.
std::string messageQuote(std::string_view text);

// Raw byte buffers from the game's heap (file reads, dropped file names, scripts).
void* allocateBuffer(std::size_t bytes);  // throws std::bad_alloc
void freeBuffer(void* buffer);
// One particle record for the particle emitters; null instead of an error.
constexpr std::size_t kParticleRecordSize = 84;
void* allocateParticle();

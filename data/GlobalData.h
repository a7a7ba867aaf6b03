// The game's tunables: layout numbers, asset names, speeds, colours, hints and each level's
// par, read once at start-up from "assets/data/GlobalData.arc" into one name -> value table.
// Every subsystem asks for a value by name with a default for a missing name.
#pragma once
#include <cstdint>
#include <string>

// Adds the file's entries (one top-level element per name, its "value" parameter; an element
// without one adds nothing, so the caller's default stands); a later element of the same name
// wins. False, one line naming the file, and the table unchanged, for a missing or broken file
// or one without elements. The path is relative to the game directory.
bool loadGlobalData(const std::string& path);
// The value `name` has in the file (as loadGlobalData would store it), read on its own without a
// word and without touching the table; empty when the file or the name is not there. For what
// the start-up may begin before it reads the file at its place.
std::string peekGlobal(const std::string& path, const std::string& name);
// Forgets every entry (for tools and tests that load one file after another in a process).
void resetGlobalData();
// The stored text, or `fallback` when the name is absent. Names compare byte for byte.
std::string getGlobal(const std::string& name, const std::string& fallback);
// The file a value names, as the caller opens it: prefix + value (or `fallback`) + suffix. One
// that would leave the game folder is refused in one line (acceptsDataFile) and reads as "",
// no file, which the caches leave unloaded without a word of their own.
std::string getGlobalFile(const std::string& name, const std::string& prefix = "", const std::string& suffix = "",
                          const std::string& fallback = "0");

// The stored value read as a number; `fallback` when the name is absent, and also, with one line
// naming the key and the text, when the text is not a number. Callers convert through these
// instead of the throwing standard conversions.
float getGlobalFloat(const std::string& name, float fallback = 0.0f);
std::int32_t getGlobalInt(const std::string& name, std::int32_t fallback = 0);
// Prints `line` unless one was already said about `name` since the table was last loaded: a
// value is read again at every level start, a bad one is said once.
void tellAboutGlobal(const std::string& name, const std::string& line);

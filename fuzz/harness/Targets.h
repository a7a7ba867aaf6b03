// The fuzz harnesses: one function per reader of outside data, called by its libFuzzer target
// (fuzz/targets/) and by the tests that replay the kept findings (tests/fuzz). Each takes the
// bytes of one input and returns 0; a broken promise ends the process (fuzzkit::fail), and the
// sanitizers catch the rest. The data files (".arc") are taken as their marker text before the
// scramble, which the harness applies on writing: the scramble is a fixed one-to-one mapping, so
// every file can still be reached, and the fuzzer's edits stay edits of the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

// A ".arc" file's marker text, parsed; whatever parses must write back the same.
int arcReader(const std::uint8_t* data, std::size_t size);
// A level: a line of keys (at most 64 bytes up to the first '\n'; none without one), then the
// level file's marker text. The file goes through the loading scene into a level scene, which is
// entered headless and played with the keys: R L U D move, Z undo, X restart (the R key),
// Space reads on in a cutscene, E holds Enter (a cutscene runs fast), '.' waits; any other byte
// picks one of these by its value.
int level(const std::uint8_t* data, std::size_t size);
// The save file: loaded by UserData, then a level recorded and a par result stored; whatever
// the player had must still be there after a reload.
int save(const std::uint8_t* data, std::size_t size);
// "assets/data/GlobalData.arc": loaded as the only tunables, read by every kind of lookup, and
// a small level with every object played under them.
int globalData(const std::uint8_t* data, std::size_t size);
// A sprite sheet's metadata file: read by an animated sprite, every animation then played
// forward, backward and held.
int spriteSheet(const std::uint8_t* data, std::size_t size);
// A cutscene script: parsed, then played by a cutscene object in a small level, read on with
// Space and sped up with a held Enter.
int cutscene(const std::uint8_t* data, std::size_t size);
// "config.cfg": read by the engine's settings reader, then one key rewritten, which must read
// back.
int config(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the libFuzzer target is fuzz_<name>; seeds in fuzz/targets.txt
    Harness run;
};
const std::vector<Target>& targets();

} // namespace fuzz

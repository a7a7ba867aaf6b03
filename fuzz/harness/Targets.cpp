// The harnesses of the small readers; the level and its neighbours are in LevelTargets.cpp.
#include "Targets.h"

#include "FuzzKit.h"

#include "core/ConfigText.h"
#include "data/DataElement.h"
#include "data/MarkerReader.h"
#include "data/Scramble.h"
#include "data/UserData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <filesystem>
#include <string>

namespace fuzz {

namespace {

std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Trees with an empty key are refused by saveFile, since such a file does not read back.
bool hasEmptyKey(const DataElement& root) {
    // An explicit stack visits the root and every descendant, so a deeply nested input costs heap
    // memory here and not call stack. The order of visits does not matter to the answer.
    std::vector<const DataElement*> pending{&root};
    while (!pending.empty()) {
        const DataElement* element = pending.back();
        pending.pop_back();
        if (element->params.count(""))
            return true;
        pending.insert(pending.end(), element->children.begin(), element->children.end());
    }
    return false;
}

// The file whose marker text the input is.
std::string scrambled(const std::uint8_t* data, std::size_t size) {
    // libFuzzer's input must not be modified, so the scramble works on a copy.
    std::string bytes(bytesOf(data, size));
    scrambleInPlace(bytes);
    return bytes;
}

} // namespace

// Makes three checks in turn: both reader paths agree, a refusal is announced, and an accepted
// tree survives being written and read again. Inputs that cannot take the last check return 0
// early, which counts as a pass.
int arcReader(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(bytesOf(data, size));
    {
        // The reader's own path must read what the byte-by-byte state machine reads.
        DataElement direct, machine;
        std::string directProblem, machineProblem;
        const bool directRead = readMarkerText(bytes, direct, directProblem, MarkerPath::Direct);
        const bool machineRead = readMarkerText(bytes, machine, machineProblem, MarkerPath::StateMachine);
        std::string directText, machineText;
        direct.serialize(directText);
        machine.serialize(machineText);
        // Compared even when both paths refuse the input, so the problem text and whatever tree
        // was built before the refusal must match too.
        if (directRead != machineRead || directProblem != machineProblem || directText != machineText)
            fuzzkit::fail("the reader's direct path reads otherwise than its state machine");
    }
    DataElement root;
    {
        fuzzkit::OutputCapture output;
        if (!root.parse(bytes)) {
            // rfind from position 0 is a prefix test: the line must open the output, not just
            // occur in it.
            if (output.text().rfind("Corrupt Data!", 0) != 0)
                fuzzkit::fail("data refused without its \"Corrupt Data!\" line");
            return 0;
        }
    }
    if (hasEmptyKey(root))
        return 0;
    std::string once;
    root.serialize(once);
    // Nothing but nameless, empty elements writes nothing: an empty file, which reads as none.
    if (once.empty())
        return 0;
    DataElement again;
    if (!again.parse(once))
        fuzzkit::fail("a parsed tree does not parse back once written");
    std::string twice;
    again.serialize(twice);
    // The first writing is compared with the second, not with the input, so text that parses but
    // is laid out otherwise than serialize writes it still passes.
    if (twice != once)
        fuzzkit::fail("a parsed tree reads back different once written");
    return 0;
}

// Loads the fuzzed save, notes what it held, records level 003 through the same object, then
// checks a second UserData loaded afterwards against those notes.
int save(const std::uint8_t* data, std::size_t size) {
    fuzzkit::HeadlessEngine run;
    const std::string folder = fuzzkit::scratchDir() + "home/Fernwick/";
    // Broken saves are kept aside under fresh names; the run must not fill the disk with them.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    fuzzkit::writeScratch("home/Fernwick/FernwickData.arc", scrambled(data, size));

    fuzzkit::OutputCapture output;
    UserData before;
    before.load();
    const bool hadProgress = before.isLoaded();
    const std::string current = before.getCurrentLevel();
    const bool had001 = before.hasLevel("001");
    const bool best001 = before.getBestMoves("001");
    // The folder was emptied above, so a .bak file here can only come from this load.
    if (!hadProgress && std::filesystem::exists(folder + "FernwickData.arc.bak") && output.text().empty())
        fuzzkit::fail("a save file was put aside in silence");

    before.recordLevel("003");
    before.setBestMoves("003", true);

    // A fresh object, so what it reports comes from its own load and not from what the first one
    // still has in memory.
    UserData after;
    after.load();
    if (!after.isLoaded() || !after.hasLevel("003") || !after.getBestMoves("003"))
        fuzzkit::fail("a level just recorded is missing from the save after a reload");
    // The furthest level may stay or become the one just recorded. If it was "005", then "005" and
    // "003" pass and "001" fails.
    if (hadProgress && after.getCurrentLevel() != current && after.getCurrentLevel() != "003")
        fuzzkit::fail("the furthest level changed to one never played");
    // Only a loss fails: a level or par result that was absent before may be present now.
    if ((had001 && !after.hasLevel("001")) || (best001 && !after.getBestMoves("001")))
        fuzzkit::fail("progress the save held was lost by saving");
    return 0;
}

int spriteSheet(const std::uint8_t* data, std::size_t size) {
    fuzzkit::HeadlessEngine run;
    fuzzkit::writeScratch("assets/sprites/FuzzSheet.arc", scrambled(data, size));
    fuzzkit::OutputCapture output;
    AnimatedSprite sprite(std::make_shared<Texture>("assets/sprites/FuzzSheet.dds"), SquareMesh, basicShader, true);
    if (!sprite.readMetadata()) {
        if (output.text().empty())
            fuzzkit::fail("sprite-sheet metadata refused in silence");
        return 0;
    }
    // No engine frame runs in this harness, so the time step is set by hand. Eight updates at 1/60
    // s make about 0.13 s for each flag and 0.4 s for each animation.
    run.engine().mDeltaTime = 1.0 / 60.0;
    for (const auto& [name, settings] : sprite.animations()) {
        // Started once per animation, so each later flag goes on from where the previous one left
        // the sprite.
        sprite.playAnimation(name, 0);
        for (std::int32_t flag : {0, 1, 3}) {
            sprite.mTimeFlag = flag;
            for (int i = 0; i < 8; ++i)
                sprite.update();
        }
    }
    return 0;
}

// The file is written after the engine is made, so loadConfig is called explicitly to read it. The
// setting is then checked in the file on disk, after arbitrary text has been through the reader.
int config(const std::uint8_t* data, std::size_t size) {
    fuzzkit::HeadlessEngine run;
    fuzzkit::writeScratch("config.cfg", bytesOf(data, size));
    fuzzkit::OutputCapture output;
    run.engine().loadConfig();
    Engine::setConfigValue("musicvolume", "0.25");
    const std::string text = fuzzkit::readWholeFile(fuzzkit::scratchDir() + "config.cfg");
    const std::optional<std::string> value = config::findLineValue(text, "musicvolume=");
    // Compared as text, so even an equal number written as "0.250" would fail.
    if (!value || *value != "0.25")
        fuzzkit::fail("a setting just written does not read back");
    return 0;
}

// Built on the first call and kept for the whole process, so the returned reference stays valid. A
// new harness needs an entry here to be found by name; the libFuzzer entry point calls its harness
// directly.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"arc_reader", &arcReader}, {"level", &level},     {"save", &save},     {"globaldata", &globalData},
        {"sprite_sheet", &spriteSheet}, {"cutscene", &cutscene}, {"config", &config},
    };
    return all;
}

} // namespace fuzz

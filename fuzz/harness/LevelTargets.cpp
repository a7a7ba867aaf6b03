// The harnesses that play a level: a level file, the tunables under a level, a cutscene script.
#include "Targets.h"

#include "FuzzKit.h"
#include "LevelPlay.h"

#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/Scramble.h"
#include "gameplay/scenery/CutsceneObject.h"
#include "gameplay/scenery/CutsceneScript.h"

namespace fuzz {

namespace {

std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::string scrambled(std::string_view text) {
    std::string bytes(text);
    scrambleInPlace(bytes);
    return bytes;
}

} // namespace

int level(const std::uint8_t* data, std::size_t size) {
    std::string_view input = bytesOf(data, size);
    std::string_view keys;
    if (const std::size_t end = input.substr(0, 65).find('\n'); end != std::string_view::npos) {
        keys = input.substr(0, end);
        input.remove_prefix(end + 1);
    }
    resetGlobalData();
    fuzzkit::loadShippedGlobals();
    fuzzkit::playLevel(scrambled(input), keys);
    return 0;
}

int globalData(const std::uint8_t* data, std::size_t size) {
    static const std::string level = fuzzkit::everyObjectLevel("assets/cutscenes/002_Boxes.txt");
    resetGlobalData();
    {
        fuzzkit::HeadlessEngine run;
        fuzzkit::writeScratch("assets/data/GlobalData.arc", scrambled(bytesOf(data, size)));
        fuzzkit::OutputCapture output;
        run.engine().loadTunables();
        DataElement probe;
        std::string problem;
        const bool readable = probe.loadFile("assets/data/GlobalData.arc", true, problem) && !probe.children.empty();
        if (!readable && output.text().empty())
            fuzzkit::fail("GlobalData refused in silence");
        // Every lookup of every kind; a name that is no number says so and keeps the default.
        for (const char* name : {"Font_Menu", "HintMenu_Width", "LvlComplete_X", "SunMoon_MaxTimer",
                                 "SunMoon_IncrementalAngleDegree", "Trail_BoxRingSprite_Col", "001", "fuzz"}) {
            (void)getGlobal(name, "0");
            (void)getGlobalFloat(name, 0.0f);
            (void)getGlobalInt(name, 0);
            (void)getGlobalFile(name, "assets/", ".png");
        }
    }
    fuzzkit::playLevel(level, "RRUU  .ZLLDDXRU");
    return 0;
}

int cutscene(const std::uint8_t* data, std::size_t size) {
    static const std::string level = fuzzkit::everyObjectLevel("assets/cutscenes/fuzz.txt");
    resetGlobalData();
    fuzzkit::loadShippedGlobals();
    fuzzkit::writeScratch("assets/cutscenes/fuzz.txt", bytesOf(data, size));
    {
        // Lines left out must be said, as the object reads its script.
        const CutsceneScript script = parseCutsceneScript(bytesOf(data, size));
        fuzzkit::HeadlessEngine run;
        fuzzkit::OutputCapture output;
        CutsceneObject reader;
        reader.cutsceneFile = "assets/cutscenes/fuzz.txt";
        reader.parseScript();
        if (!script.badLines.empty() && output.text().empty())
            fuzzkit::fail("cutscene lines left out in silence");
    }
    // The player stands on the trigger: the scene starts at once. Read on, hold Enter, walk out
    // and back in for the second play, restart.
    fuzzkit::playLevel(level, " . .E  RL . E X.");
    return 0;
}

} // namespace fuzz

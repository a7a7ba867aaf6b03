// The cutscene script: plain text, one command per line, a three-letter keyword, one
// separator character, then the arguments separated by single blanks. The parser turns it into
// the commands a CutsceneObject runs, the sounds it fetches ("snd") and the "alr" flag
// (replay after a level restart). Malformed lines are dropped whole and listed, as are a pause
// not above 0 or beyond kMaxCutsceneSleep and a sound file outside the game folder.
#pragma once
#include "core/MathTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum CutsceneCommandKind : std::int32_t {
    CutsceneSleep = 0,          // "slp" seconds
    CutscenePlay = 1,           // "pla" id name framerate loop interrupt
    CutsceneMoveEntity = 2,     // "mov" id x,y speed
    CutsceneDialogWindow = 3,   // "tdw" shown
    CutscenePortrait = 4,       // "tpt" portrait shown
    CutscenePortraitPlay = 5,   // "ppa" portrait name framerate loop interrupt
    CutsceneText = 6,           // "txt" "text"
    CutsceneCamera = 8,         // "cam" x,y speed
    CutsceneZoom = 9,           // "cmz" zoom speed
    CutsceneSoundPlay = 10,     // "ply" key volume
    CutsceneSoundStop = 11,     // "stp" key
    CutsceneOverlay = 12,       // "ovr" on
};

struct CutsceneCommand {
    CutsceneCommandKind kind = CutsceneSleep;
    std::int32_t number = 0;   // entity id, portrait (1-4) or sound key
    std::string text;          // animation name or dialog text ('|' already made a line break)
    Vector2 vector;            // move or camera distance
    float value = 0.0f;        // seconds, speed, zoom or volume
    float speed = 0.0f;        // zoom speed
    std::int32_t framerate = 0;
    bool flag = false;         // shown, on, or loop
    bool interrupt = false;

    friend bool operator==(const CutsceneCommand&, const CutsceneCommand&) = default;
};

struct CutsceneSoundLoad {
    std::string file;
    std::int32_t key = 0;

    friend bool operator==(const CutsceneSoundLoad&, const CutsceneSoundLoad&) = default;
};

struct CutsceneScript {
    std::vector<CutsceneCommand> commands;
    std::vector<CutsceneSoundLoad> sounds;  // in file order; a later key replaces an earlier one
    bool replayAfterRestart = false;        // "alr"
    // Lines (counted from 1) of a known keyword whose arguments did not read; other keywords are
    // skipped as the format has it.
    std::vector<std::size_t> badLines;
};

// The longest "slp" a script may hold, in seconds; a longer one, or one not above 0, is a bad line.
constexpr float kMaxCutsceneSleep = 60.0f;

CutsceneScript parseCutsceneScript(std::string_view text);

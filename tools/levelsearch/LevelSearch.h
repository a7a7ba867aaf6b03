// The exhaustive search of a level over the real rules: the level scene runs headless on a
// fake clock and is played with the real keys, breadth first over the four moves (undo and
// restart are no moves). Two positions are the same state when every time-bound object has the
// same cell and the same history (boxes, plates, spawners and their missiles, doors, holes,
// the player's cell); move strings are never compared. A state is restored by undoing back to
// the common ancestor of the last state visited and replaying the moves down from there; when
// that does not give the stored state, the level restarts and the whole path is replayed.
#pragma once
#include "data/DataElement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace levelsearch {

struct Options {
    // Explore no state deeper than this many moves (0: no bound).
    int maxDepth = 0;
    // Stop once this many states are known; the report then says it is incomplete.
    std::size_t maxStates = 400000;
    // Stop after this many seconds (0: no limit); the report then says it is incomplete.
    double maxSeconds = 0;
    // Stop after the layer in which the goal is first reached (enough to prove a par).
    bool stopAtShortest = false;
    // Play every frame at 60 frames a second and wait for each glide as the player would see it,
    // instead of the fewest frames the rules need. Slow; for checking the quick play.
    bool realFrames = false;
    // The game folder, for the files a level reads while it plays (an opening cutscene).
    std::string gameDir;
    // How many of the shortest solutions to list in the report (0: none).
    std::size_t listSolutions = 0;
    // List the detector rules of Report::groupCandidates and count Report::deadTellable (a few
    // seconds on the widest spaces).
    bool groupRules = false;
    // How many inexact restores to describe in the report (each costs two more replays).
    std::size_t inexactShown = 3;
    // How many of the dead states within par that no detector tells to name in the report.
    std::size_t untoldShown = 0;
};

struct Report {
    bool built = false;          // the level read, loaded and has a player
    bool complete = false;       // every state within the bound was visited
    int shortest = -1;           // moves of the shortest solution; -1 none found
    std::string solution;        // one shortest solution (R, L, U, D)
    std::vector<std::string> solutions;  // the first Options::listSolutions of them, sorted
    std::size_t states = 0;      // every state visited
    std::size_t withinPar = 0;   // states reachable in at most `par` moves (`par` given)
    std::size_t dead = 0;        // of those, states from which the goal cannot be reached
    bool deadKnown = false;      // the whole space was searched, so `dead` is exact
    // The search stopped at a depth bound (Options::maxDepth) with every state within it
    // visited: `dead` then counts the states within par from which no goal lies within that
    // bound, an upper bound on the truly dead ones. 0 when not so.
    int deadHorizon = 0;
    // Of the states within par: the dead ones in which the undo prompt shows (a detector fired),
    // and the others in which it shows all the same (a detector that tells a lie).
    std::size_t deadTold = 0;
    std::size_t falseAlarms = 0;
    // Live states past the par in which a detector fires all the same: a player who wanders is
    // told to undo while the goal is still in reach. Counted where the whole space was searched.
    std::size_t falseAlarmsPastPar = 0;
    std::string firstPrompt;  // the fewest moves after which the undo prompt shows ("" never)
    // Cells ("column,row") where a box that is not in a hole stands only in dead states within
    // par, with how many dead states a box detector there would tell; most first.
    std::vector<std::pair<std::string, std::size_t>> deadBoxCells;
    // Detector rules that hold in no live state (of the whole space searched) and in dead states
    // within par the undo prompt does not tell yet, picked greedily, each with the dead states it
    // adds: a box ("box:C,R", any box, in a hole or not) or the player ("player:C,R") on a cell,
    // or a group that fires only together: "box:C,R+box:C,R" (two or three boxes),
    // "freebox:C,R+player:C,R" (one or two boxes not in a hole with the player),
    // "open:C,R+player:C,R" or "shut:C,R+player:C,R" (the door on that cell); "stillbox" and
    // "stillfreebox" count only a box whose history records no movement. The make_level.py
    // "groups" key reads the same words.
    std::vector<std::pair<std::string, std::size_t>> groupCandidates;
    // Of the dead states within par not told yet, those whose atoms (what the rules above test)
    // are not all found together in any live state: no detector rule can tell the others.
    std::size_t deadTellable = 0;
    // The moves to some of the dead states within par no detector tells (Options::untoldShown),
    // spread evenly over them in the order found.
    std::vector<std::string> untold;
    double shortestSolutions = 0;  // move strings of the shortest length reaching the goal
    int backwardChangesMin = 0;  // backward moves that change more than the player's cell, least
    int backwardChangesMax = 0;  // and most over the shortest solutions
    int maxDepth = 0;            // the deepest state visited
    std::size_t replays = 0;     // restores for which undo did not give the stored state
    // The first few of those: the moves from the start ('Z' an undo) that give the inexact
    // state, and each line of the board and its logs that differs from playing only the moves
    // that remain ("undone: ..." against "played: ...").
    std::vector<std::string> inexact;
    std::string objects;         // what the level holds, e.g. "2 boxes, 1 hole, 1 portal pair"
    std::string error;           // why the level could not be searched
};

// Searches the level element (a "Scene" with its grid and entities). `par` (0: none) sets
// what `withinPar` and `dead` count.
Report searchLevel(const DataElement& sceneElement, int par, const Options& options);
// The same from a level file's text form.
Report searchLevelText(const std::string& text, int par, const Options& options);

// One puzzle object (or a pair that works together: a portal pair, a door with its plates) of a
// level, and the level's element without it.
struct Removal {
    std::string what;  // e.g. "box 37", "portal pair 35-36", "door 34 with 1 plate"
    DataElement scene;
};
// Every box, hole, missile spawner, patrol, portal pair and door (with the plates that name it)
// of the level, each taken out alone. Detectors change nothing in play and are not listed.
std::vector<Removal> removals(const DataElement& sceneElement);

// The level searched again without each object, to its par: the object is noise when the par
// stays the same. `shortest` is -1 when no solution lies within the par.
struct RemovalResult {
    std::string what;
    int shortest = -1;
    std::string solution;
    std::string error;
};
std::vector<RemovalResult> checkRemovals(const DataElement& sceneElement, int par, const Options& options);

// The stored solution played from the start: answers the number of accepted moves when the
// last one reaches the goal and none before it does, otherwise -1 (with the reason in `error`).
int playSolution(const std::string& levelText, const std::string& moves, const Options& options, std::string& error);

// The board after each of the moves ('Z' an undo) as text, one picture per move (for reading a
// solution):
// '#' wall, 'P' player, 'B' box, 'b' box in a hole, 'O' hole, 'D'/'d' door shut/open, '_'/'=' plate
// up/down, 'G' goal, 'S' spawner, '*' missile, digits portals.
std::vector<std::string> traceMoves(const std::string& levelText, const std::string& moves, const Options& options);
// The board after the moves and each object's lines as the restore check compares them (cells,
// histories, logs), for reading a state the search names.
std::vector<std::string> describeAfter(const std::string& levelText, const std::string& moves, const Options& options);

} // namespace levelsearch

/*
 * Searches a level breadth first by playing it: states are numbered nodes linked to the parent
 * that first reached them, and one runner is moved between them by undo, with a replay from the
 * start when the undo is not exact. Because nodes are taken layer by layer, the first goal found
 * is a shortest solution. The stored moves are then walked backward to list solutions, find dead
 * states and propose detector rules. Further entry points repeat the search with objects removed,
 * check a given solution, or play moves and return pictures and text.
 */
#include "LevelSearch.h"
#include "LevelRunner.h"

#include "data/ArcText.h"
#include "gameplay/objects/AIPatrol.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/DeadlockDetector.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Missile.h"
#include "gameplay/objects/MissileSpawner.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/objects/PressurePlate.h"
#include "gameplay/objects/Wall.h"
#include "scene/BufferList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace levelsearch {

namespace {

// Moves are tried in this order, which settles which parent a state gets and which of several
// equally short solutions is reported as the solution.
const char kMoves[] = {'R', 'U', 'L', 'D'};

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Counts each entity once, under the first class that matches, and names just the kinds that
// occur, such as "2 boxes, 1 hole". Walls and goals are not mentioned.
std::string objectsOf(const GridScene& level) {
    std::size_t boxes = 0, holes = 0, doors = 0, plates = 0, portals = 0, spawners = 0, detectors = 0, patrols = 0;
    for (const Entity* entity : level.mEntities) {
        if (dynamic_cast<const Box*>(entity))
            ++boxes;
        else if (dynamic_cast<const Hole*>(entity))
            ++holes;
        else if (dynamic_cast<const Door*>(entity))
            ++doors;
        else if (dynamic_cast<const PressurePlate*>(entity))
            ++plates;
        else if (dynamic_cast<const Portal*>(entity))
            ++portals;
        else if (dynamic_cast<const MissileSpawner*>(entity))
            ++spawners;
        else if (dynamic_cast<const DeadlockDetector*>(entity))
            ++detectors;
        else if (dynamic_cast<const AIPatrol*>(entity))
            ++patrols;
    }
    std::string text;
    auto add = [&](std::size_t count, const char* one, const char* many) {
        if (count == 0)
            return;
        if (!text.empty())
            text += ", ";
        text += plural(count, one, many);
    };
    add(boxes, "box", "boxes");
    add(holes, "hole", "holes");
    add(plates, "plate", "plates");
    add(doors, "door", "doors");
    // Each end of a portal is an entity of its own, so four portals are two pairs.
    add(portals / 2, "portal pair", "portal pairs");
    add(spawners, "spawner", "spawners");
    add(detectors, "detector", "detectors");
    add(patrols, "patrol", "patrols");
    return text.empty() ? "walking only" : text;
}

// One state of the level. Nodes are appended and never moved or removed, so an index stays valid
// for the whole search, whereas a reference does not survive the next append. The root is index 0
// and its parent field is 0 too, so a walk upward has to stop at 0.
struct Node {
    std::uint32_t parent = 0;
    char move = 0;
    bool goal = false;
    std::int32_t depth = 0;
    // A double, since the number of move strings can grow exponentially with depth; it is exact up
    // to 2^53 and rounded beyond.
    double paths = 0;           // shortest move strings reaching this state
    std::int32_t changesMin = 0;  // backward moves that changed the board, over those strings
    std::int32_t changesMax = 0;
    std::size_t deep = 0;         // the deep hash when first reached
    bool prompt = false;          // the undo prompt shows
    std::vector<std::int32_t> boxCells;  // cells of the boxes not in a hole (column * 1024 + row)
    std::vector<std::int32_t> atoms;     // what a detector can test, see atomsOf
};

// What one detector can test on its cell, as kind * 2^20 + column * 1024 + row. A still box is
// one whose history records no movement (a detector with checkBoxNoHistory). The player's kind
// is the highest, so that it comes last in a rule.
enum AtomKind : std::int32_t {
    AnyBox = 1,
    FreeBox = 2,
    DoorOpen = 3,
    DoorShut = 4,
    StillBox = 5,
    StillFreeBox = 6,
    PlayerOn = 7
};

// Packs a cell into one number: column 3, row 5 gives 3077, and dividing by 1024 gives back 3 with
// remainder 5. That needs both coordinates to lie from 0 to 1023.
std::int32_t cellOf(const Entity& entity) {
    return static_cast<std::int32_t>(std::lround(entity.gridPos.x)) * 1024 +
           static_cast<std::int32_t>(std::lround(entity.gridPos.y));
}

// Returns the atoms sorted and without duplicates. The order is relied on elsewhere: rulesOf
// expects the player last, the live boards are grouped by the last atom, and std::includes needs
// sorted ranges.
std::vector<std::int32_t> atomsOf(const GridScene& level) {
    std::vector<std::int32_t> atoms;
    for (const Entity* entity : level.mEntities) {
        if (const auto* box = dynamic_cast<const Box*>(entity)) {
            const bool free = hasTag("Box", box->tags);
            // A box without a buffer has recorded nothing, so it counts as still.
            const bool still = !box->mEntityBuffer || box->mEntityBuffer->isAllIdle();
            // One box can give up to four atoms, because a rule may ask for less than is true: a
            // still, free box also satisfies a rule that asks for some box on that cell.
            atoms.push_back(AnyBox << 20 | cellOf(*box));
            if (free)
                atoms.push_back(FreeBox << 20 | cellOf(*box));
            if (still)
                atoms.push_back(StillBox << 20 | cellOf(*box));
            if (still && free)
                atoms.push_back(StillFreeBox << 20 | cellOf(*box));
        } else if (const auto* door = dynamic_cast<const Door*>(entity)) {
            atoms.push_back((door->mOpen ? DoorOpen : DoorShut) << 20 | cellOf(*door));
        }
    }
    if (level.mPlayer)
        atoms.push_back(PlayerOn << 20 | cellOf(*level.mPlayer));
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
    return atoms;
}

// An atom in 15 bits (kind, column, row; boards are under 64 cells a side) and a rule of up to
// three of them in one key, the least atom in the lowest bits.
std::int64_t packed(std::int32_t atom) {
    const std::int32_t cell = atom & ((1 << 20) - 1);
    // A box on column 3, row 5 becomes 1 * 4096 + 3 * 64 + 5 = 4293. Kind 7 on the last cell gives
    // 32767, the highest 15-bit value, so three atoms take 45 bits. Kinds begin at 1, which means
    // no packed atom is zero.
    return static_cast<std::int64_t>(atom >> 20) << 12 | (cell / 1024 & 63) << 6 | (cell % 1024 & 63);
}

// The rules the detectors build from atoms: one box (still or not) or the player alone, boxes
// together on two or three cells, free boxes on one or two cells with the player, a door state
// with the player.
void rulesOf(const std::vector<std::int32_t>& atoms, std::vector<std::int64_t>& rules) {
    rules.clear();
    auto kind = [&](std::size_t i) { return atoms[i] >> 20; };
    auto cell = [&](std::size_t i) { return atoms[i] & ((1 << 20) - 1); };
    auto box = [&](std::size_t i) { return kind(i) == AnyBox || kind(i) == StillBox; };
    auto free = [&](std::size_t i) { return kind(i) == FreeBox || kind(i) == StillFreeBox; };
    auto door = [&](std::size_t i) { return kind(i) == DoorOpen || kind(i) == DoorShut; };
    const std::size_t n = atoms.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (box(i) || kind(i) == PlayerOn)
            rules.push_back(packed(atoms[i]));
        for (std::size_t j = i + 1; j < n; ++j) {
            // The player has the highest kind and so is the last atom; it need not be looked for
            // at position i in a pair.
            const bool player = kind(j) == PlayerOn;
            // The cells must differ, because AnyBox and StillBox of one box would otherwise pass
            // for two boxes.
            const bool boxes = box(i) && box(j) && cell(i) != cell(j);
            const bool frees = free(i) && free(j) && cell(i) != cell(j);
            if (boxes || (free(i) && player) || (door(i) && player))
                rules.push_back(packed(atoms[j]) << 15 | packed(atoms[i]));
            // Two free boxes make no rule by themselves. They go on to the third loop just to be
            // joined with the player.
            if (!boxes && !frees)
                continue;
            for (std::size_t k = j + 1; k < n; ++k)
                if ((boxes && box(k) && cell(k) != cell(i) && cell(k) != cell(j)) || (frees && kind(k) == PlayerOn))
                    rules.push_back(packed(atoms[k]) << 30 | packed(atoms[j]) << 15 | packed(atoms[i]));
        }
    }
}

// Takes the lowest 15 bits first, so atoms print in their sorted order: a free box on 3,5 with the
// player on 4,5 reads "freebox:3,5+player:4,5". The names are indexed by AtomKind and must follow
// its numbering.
std::string ruleText(std::int64_t rule) {
    static const char* const kinds[] = {"", "box", "freebox", "open", "shut", "stillbox", "stillfreebox", "player"};
    std::string text;
    for (; rule != 0; rule >>= 15) {
        const std::int64_t atom = rule & 0x7fff;
        if (!text.empty())
            text += "+";
        text += std::string(kinds[atom >> 12]) + ":" + std::to_string(atom >> 6 & 63) + "," + std::to_string(atom & 63);
    }
    return text;
}

// Boxes in a hole are left out, as they no longer say whether a cell is a bad place for a box. The
// list may name a cell twice.
std::vector<std::int32_t> boxCellsOf(const GridScene& level) {
    std::vector<std::int32_t> cells;
    for (const Entity* entity : level.mEntities)
        if (const auto* box = dynamic_cast<const Box*>(entity); box && !hasTag("BoxInHole", box->tags))
            cells.push_back(cellOf(*box));
    return cells;
}

// The nodes on the way from the root to `index`, root first.
std::vector<std::uint32_t> pathTo(const std::vector<Node>& nodes, std::uint32_t index) {
    std::vector<std::uint32_t> path;
    for (std::uint32_t at = index;; at = nodes[at].parent) {
        path.push_back(at);
        if (at == 0)
            break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The root is skipped because no move led to it.
std::string movesTo(const std::vector<Node>& nodes, std::uint32_t index) {
    std::string moves;
    for (std::uint32_t at : pathTo(nodes, index))
        if (at != 0)
            moves.push_back(nodes[at].move);
    return moves;
}

} // namespace

// The scene element must stay valid until the return, since a second runner is built from it near
// the end. Reaching a limit on states or time sets the error but still fills in the totals; a
// level that does not replay alike returns at once without them.
Report searchLevel(const DataElement& sceneElement, int par, const Options& options) {
    Report report;
    Runner run(sceneElement, options);
    if (!run.ready()) {
        report.error = "the level did not build or has no player";
        return report;
    }
    report.built = true;
    report.objects = objectsOf(run.level());

    std::vector<Node> nodes;
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::uint32_t> known;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // accepted moves between states
    std::vector<char> edgeMoves;                                  // and their keys
    nodes.push_back(Node{});
    // The empty move string is the one way to reach the root. Other counts are sums that start
    // from this 1.
    nodes.back().paths = 1;
    nodes.back().deep = run.deepHash();
    nodes.back().boxCells = boxCellsOf(run.level());
    if (options.groupRules)
        nodes.back().atoms = atomsOf(run.level());
    keys.push_back(run.key(true));
    known.emplace(keys.back(), 0);

    // Has to match the level whenever restore() is called. Expanding a state leaves it alone,
    // because each tried move is undone before the next.
    std::uint32_t current = 0;  // the state the level is in
    // Restarts and plays the path to `target`: whether that gives the stored state.
    auto playPath = [&](std::uint32_t target) {
        // The comparison uses the deep hash stored when the node was first reached, by this very
        // path, so log and move count must agree as well as the board.
        run.restart();
        bool goal = false;
        const std::vector<std::uint32_t> to = pathTo(nodes, target);
        for (std::size_t i = 1; i < to.size(); ++i)
            run.move(nodes[to[i]].move, goal);
        current = target;
        return run.deepHash() == nodes[target].deep;
    };
    auto replay = [&](std::uint32_t target) {
        // Counts replays that the search needed; the extra playing done to write a note is not
        // included.
        ++report.replays;
        return playPath(target);
    };
    // An undo gave another state than `target`'s: the replay, and for the first few a note of
    // the moves that show it (`moves` from the start when they do, else all the level played
    // since it last started) and of what differs from playing only the moves that remain.
    auto inexact = [&](const std::string& moves, std::uint32_t target) {
        if (report.inexact.size() >= options.inexactShown)
            return replay(target);
        // Both must be read before the replay, which restarts the level and so empties the played
        // string.
        const std::vector<std::string> undone = run.describe();
        const std::string played = run.played();
        const bool same = replay(target);
        const std::vector<std::string> remaining = run.describe();
        // Plays the short string on a fresh start to see whether it shows the same difference. If
        // it does, the note can name it in place of the much longer string played so far.
        run.restart();
        bool goal = false;
        for (char letter : moves) {
            if (letter == 'Z')
                run.undo();
            else
                run.move(letter, goal);
        }
        std::string note = run.describe() == undone ? moves : played + " (not shown by " + moves + " alone)";
        const std::set<std::string> a(undone.begin(), undone.end()), b(remaining.begin(), remaining.end());
        for (const std::string& line : undone)
            if (!b.count(line))
                note += "\n    undone: " + line;
        for (const std::string& line : remaining)
            if (!a.count(line))
                note += "\n    played: " + line;
        if (a == b)
            note += "\n    (every line alike: the difference lies in what only the hash reads)";
        report.inexact.push_back(note);
        // Writing the note left the level somewhere else, and the callers go on from `target`.
        playPath(target);
        return same;
    };
    // Brings the level from `current` to the state `target`: undo to their common ancestor,
    // then the moves down; a restart and the whole path when that does not give the state.
    auto restore = [&](std::uint32_t target) {
        if (target == current)
            return true;
        // With the level after "RU" and a target of "RLL", the paths share the root and the state
        // after R, so one undo and two moves are enough. Both paths begin at node 0, so at least
        // one node is common.
        std::vector<std::uint32_t> from = pathTo(nodes, current), to = pathTo(nodes, target);
        std::size_t common = 0;
        while (common < from.size() && common < to.size() && from[common] == to[common])
            ++common;
        // Keeps the whole string from the start, undos included, which is "RUZLL" in that example,
        // so that a note can repeat it.
        std::string moves = movesTo(nodes, current);
        for (std::size_t i = from.size(); i > common; --i) {
            run.undo();
            moves.push_back('Z');
        }
        bool goal = false;
        for (std::size_t i = common; i < to.size(); ++i) {
            run.move(nodes[to[i]].move, goal);
            moves.push_back(nodes[to[i]].move);
        }
        current = target;
        // The note and the replay run just when the hashes differ. The result is false if even the
        // replay from the start misses the stored state.
        return run.deepHash() == nodes[target].deep || inexact(moves, target);
    };

    const auto started = std::chrono::steady_clock::now();
    std::deque<std::uint32_t> queue{0};
    int goalDepth = -1;
    std::size_t expanded = 0;
    while (!queue.empty()) {
        const std::uint32_t index = queue.front();
        queue.pop_front();
        const int depth = nodes[index].depth;
        // By the time a state at the goal's depth is taken, the layer above has been fully
        // expanded. With a goal at depth 12, the states at depth 11 have all been tried, so the
        // number of shortest solutions is complete.
        if (options.stopAtShortest && goalDepth >= 0 && depth >= goalDepth)
            break;
        // Skipping instead of stopping lets the queue run empty, which is what `complete` tests
        // later.
        if (options.maxDepth > 0 && depth >= options.maxDepth)
            continue;
        // The level ends at a goal, so nothing is tried from it and the level need not be brought
        // there.
        if (nodes[index].goal)
            continue;
        // Tested before a state is expanded, so the total may pass the limit by up to three
        // states.
        if (nodes.size() >= options.maxStates) {
            report.error = "stopped at " + std::to_string(options.maxStates) + " states";
            break;
        }
        // Counted by states taken, not found: a deep, narrow space may find none for a long while.
        if (options.maxSeconds > 0 && (++expanded & 63) == 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > options.maxSeconds) {
            report.error = "stopped after " + std::to_string(options.maxSeconds) + " s";
            break;
        }
        if (!restore(index)) {
            report.error = "the level does not play the same twice (state " + std::to_string(index) + ", moves " +
                           movesTo(nodes, index) + ")";
            return report;
        }
        // What the board shows before the move, without the player or any history. One copy serves
        // the four moves because each is undone.
        const std::string board = run.key(false, false);
        for (char letter : kMoves) {
            bool goal = false;
            if (!run.move(letter, goal))
                continue;  // refused: no time step, nothing changed
            std::string key = run.key(true);
            // The key does not say that the goal was reached, so the letter keeps a finished state
            // from being merged with one that merely has the same cells.
            if (goal)
                key.push_back('G');
            const bool backward = letter == 'L' || letter == 'D';
            // Walking alone does not count as a change, as the player is left out of both keys.
            // For R and U the second key is not even built.
            const int changed = backward && run.key(false, false) != board ? 1 : 0;
            auto found = known.find(key);
            std::uint32_t child;
            if (found == known.end()) {
                child = static_cast<std::uint32_t>(nodes.size());
                Node node;
                node.parent = index;
                node.move = letter;
                node.goal = goal;
                node.depth = depth + 1;
                node.paths = nodes[index].paths;
                node.changesMin = nodes[index].changesMin + changed;
                node.changesMax = nodes[index].changesMax + changed;
                node.deep = run.deepHash();
                node.prompt = run.level().mDeadlocked;
                node.boxCells = boxCellsOf(run.level());
                if (options.groupRules)
                    node.atoms = atomsOf(run.level());
                nodes.push_back(std::move(node));
                // States are found in order of depth, so this is one of the shortest ways to make
                // the prompt appear.
                if (nodes.back().prompt && report.firstPrompt.empty())
                    report.firstPrompt = movesTo(nodes, child);
                keys.push_back(key);
                known.emplace(std::move(key), child);
                queue.push_back(child);
                report.maxDepth = std::max(report.maxDepth, depth + 1);
                if (goal && goalDepth < 0) {
                    goalDepth = depth + 1;
                    report.solution = movesTo(nodes, child);
                }
            } else {
                child = found->second;
                // The reference is good here because this branch appends no node.
                Node& node = nodes[child];
                // Another shortest way in adds its strings: parents with 2 and 3 paths give 5. An
                // arrival later than the first layer that found the state adds nothing. A node's
                // sums are final before it is expanded, since its parents' whole layer has been
                // taken by then.
                if (node.depth == depth + 1) {
                    node.paths += nodes[index].paths;
                    node.changesMin = std::min(node.changesMin, nodes[index].changesMin + changed);
                    node.changesMax = std::max(node.changesMax, nodes[index].changesMax + changed);
                }
            }
            // Moves into known states are kept too. The parent links alone would miss alternative
            // solutions and other ways out of a state.
            edges.emplace_back(index, child);
            edgeMoves.push_back(letter);
            run.undo();
            // An undo that does not give the state back exactly is not trusted: replay instead.
            if (run.deepHash() != nodes[index].deep && !inexact(movesTo(nodes, index) + letter + 'Z', index)) {
                report.error = "the level does not play the same twice (moves " + movesTo(nodes, index) + ")";
                return report;
            }
        }
    }
    // The states were reached through undo and replay: a difference the hashes do not see (an
    // un-fired missile that still counted in its cell) once gave a solution that refused moves
    // when played from the start. The one found is played so.
    if (goalDepth > 0 && report.error.empty()) {
        // Built while `run` is alive, so it borrows the global engine pointer and gives it back at
        // the end of this block.
        Runner fresh(sceneElement, options);
        bool goal = false;
        int accepted = 0;
        for (char letter : report.solution)
            accepted += fresh.move(letter, goal) ? 1 : 0;
        // Both tests matter: a refused move could still end on the goal, and a full count could
        // end beside it. `goal` holds the answer for the last move played.
        if (!goal || accepted != goalDepth)
            report.error = "the solution found (" + report.solution + ") takes " + std::to_string(accepted) +
                           " moves from the start" + (goal ? "" : " and ends off the goal");
    }
    // With a depth bound this means complete within the bound, which is why the dead states below
    // ask for more than this flag.
    report.complete = report.error.empty() && (queue.empty() || options.stopAtShortest);
    report.states = nodes.size();
    // Stays -1 when no goal was found.
    report.shortest = goalDepth;
    bool firstGoal = true;
    for (const Node& node : nodes) {
        if (par > 0 && node.depth <= par)
            ++report.withinPar;
        if (node.goal && node.depth == goalDepth) {
            // Several different goal states can lie at the shortest depth, with the boxes placed
            // differently, and their strings are added together.
            report.shortestSolutions += node.paths;
            // The first goal sets the minimum outright, so the field's starting value cannot win.
            report.backwardChangesMin =
                firstGoal ? node.changesMin : std::min(report.backwardChangesMin, node.changesMin);
            report.backwardChangesMax = std::max(report.backwardChangesMax, node.changesMax);
            firstGoal = false;
        }
    }
    // Every shortest move string, back from each goal through the moves one layer up.
    if (goalDepth > 0 && options.listSolutions > 0) {
        // Keeps just the edges that go down one layer. Each step of the walk then lowers the depth
        // by one, so it cannot circle and ends at the root.
        std::vector<std::vector<std::pair<std::uint32_t, char>>> up(nodes.size());
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (nodes[edges[i].first].depth + 1 == nodes[edges[i].second].depth)
                up[edges[i].second].emplace_back(edges[i].first, edgeMoves[i]);
        // Collects letters from the goal backward in one shared string, taking each off again
        // after its branch, and reverses the string at the root. When the limit cuts the walk
        // short, the list holds the solutions met first, which are sorted only afterwards.
        std::function<void(std::uint32_t, std::string&)> walk = [&](std::uint32_t at, std::string& tail) {
            if (report.solutions.size() >= options.listSolutions)
                return;
            if (at == 0) {
                report.solutions.emplace_back(tail.rbegin(), tail.rend());
                return;
            }
            for (const auto& [from, letter] : up[at]) {
                tail.push_back(letter);
                walk(from, tail);
                tail.pop_back();
            }
        };
        for (std::uint32_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].goal && nodes[i].depth == goalDepth) {
                std::string tail;
                walk(i, tail);
            }
        std::sort(report.solutions.begin(), report.solutions.end());
    }
    // Dead states: those from which no goal is reachable, exact once the whole space is known;
    // with a depth bound, those from which no goal lies within it.
    report.deadKnown = report.complete && queue.empty() && options.maxDepth == 0;
    // A bound gives a weaker statement, so it is reported as a horizon and not as known. A search
    // stopped at the shortest goal gives neither.
    if (!report.deadKnown && report.error.empty() && options.maxDepth > 0 && !options.stopAtShortest)
        report.deadHorizon = options.maxDepth;
    if (report.deadKnown || report.deadHorizon > 0) {
        // The edges turned round, so that life can spread from the goals to the states that lead
        // to them.
        std::vector<std::vector<std::uint32_t>> into(nodes.size());
        for (const auto& [from, to] : edges)
            into[to].push_back(from);
        std::vector<bool> alive(nodes.size(), false);
        std::vector<std::uint32_t> stack;
        for (std::uint32_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].goal) {
                alive[i] = true;
                stack.push_back(i);
            }
        while (!stack.empty()) {
            const std::uint32_t at = stack.back();
            stack.pop_back();
            for (std::uint32_t from : into[at])
                if (!alive[from]) {
                    // Marked when pushed, not when popped, so a state enters the stack once even
                    // if many moves lead out of it toward a goal.
                    alive[from] = true;
                    stack.push_back(from);
                }
        }
        std::map<std::int32_t, std::pair<std::size_t, std::size_t>> byCell;  // dead, alive
        for (std::uint32_t i = 0; i < nodes.size(); ++i) {
            // States past par are left out of the tallies, but a live one that shows the prompt is
            // still counted separately when the whole space is known.
            if (par > 0 && nodes[i].depth > par) {
                if (report.deadKnown && alive[i] && nodes[i].prompt)
                    ++report.falseAlarmsPastPar;
                continue;
            }
            if (!alive[i])
                ++report.dead;
            // A prompt in a live state tells the player something untrue; in a dead one it is the
            // intended warning.
            if (nodes[i].prompt)
                ++(alive[i] ? report.falseAlarms : report.deadTold);
            // The set makes a state count once for a cell even when two boxes share it.
            for (std::int32_t cell : std::set<std::int32_t>(nodes[i].boxCells.begin(), nodes[i].boxCells.end()))
                ++(alive[i] ? byCell[cell].second : byCell[cell].first);
        }
        // Dead within par and no detector tells it: what the untold list and the rules below are about.
        const auto deadUntold = [&](std::uint32_t i) {
            return !alive[i] && !nodes[i].prompt && !(par > 0 && nodes[i].depth > par);
        };
        if (options.untoldShown > 0) {
            std::vector<std::uint32_t> untold;
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                if (deadUntold(i))
                    untold.push_back(i);
            const std::size_t shown = std::min(options.untoldShown, untold.size());
            // Spreads the samples over the whole list: with 100 states and 5 to show it takes
            // numbers 0, 20, 40, 60 and 80. An empty list makes `shown` zero, so the division is
            // not reached.
            for (std::size_t k = 0; k < shown; ++k)
                report.untold.push_back(movesTo(nodes, untold[k * untold.size() / shown]));
        }
        // Cells that held a box in dead states but in no live one, among the states counted above.
        // The number beside a cell is how many dead states had a box there.
        for (const auto& [cell, counts] : byCell)
            if (counts.second == 0)
                report.deadBoxCells.emplace_back(std::to_string(cell / 1024) + "," + std::to_string(cell % 1024),
                                                 counts.first);
        // Worst cells first; equal counts keep the column and row order of the map.
        std::stable_sort(report.deadBoxCells.begin(), report.deadBoxCells.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });

        // Rules for more detectors: those that hold in no live state at any depth (a detector
        // must never lie), with the untold dead states within par each would tell.
        std::unordered_map<std::int64_t, std::vector<std::uint32_t>> tells;
        if (options.groupRules) {
            std::unordered_map<std::int64_t, bool> inLive;
            std::vector<std::int64_t> rules;
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                if (alive[i]) {
                    rulesOf(nodes[i].atoms, rules);
                    for (std::int64_t rule : rules)
                        inLive[rule] = true;
                }
            for (std::uint32_t i = 0; i < nodes.size(); ++i) {
                if (!deadUntold(i))
                    continue;
                rulesOf(nodes[i].atoms, rules);
                // A rule seen in even one live state is dropped here, however many dead states it
                // would tell.
                for (std::int64_t rule : rules)
                    if (!inLive.count(rule))
                        tells[rule].push_back(i);
            }
            // A detector rule only asks that things be on cells: a dead state whose atoms all stand
            // in some live state too (a subset) can be told by none. The others bound what more
            // rules could tell. Live boards are grouped by the player's cell (the last atom).
            std::map<std::int32_t, std::set<std::vector<std::int32_t>>> liveBoards;
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                if (alive[i] && !nodes[i].atoms.empty())
                    liveBoards[nodes[i].atoms.back()].insert(nodes[i].atoms);
            for (std::uint32_t i = 0; i < nodes.size(); ++i) {
                const std::vector<std::int32_t>& atoms = nodes[i].atoms;
                if (!deadUntold(i) || atoms.empty())
                    continue;
                bool covered = false;
                // A dead board with one box is covered by a live board with the same box, a second
                // one and the player on the same cell: whatever rule fits the first fits the
                // second. A player's cell absent from the live boards gives an empty set, so the
                // state counts as tellable.
                for (const auto& board : liveBoards[atoms.back()])
                    if (std::includes(board.begin(), board.end(), atoms.begin(), atoms.end())) {
                        covered = true;
                        break;
                    }
                report.deadTellable += covered ? 0 : 1;
            }
        }
        // Greedy: each time the rule that tells the most dead states not told yet.
        std::vector<bool> told(nodes.size(), false);
        // Picks at most 16 rules. Without groupRules `tells` is empty and the loop does not run.
        for (int picked = 0; picked < 16 && !tells.empty(); ++picked) {
            std::int64_t best = 0;
            std::size_t bestCount = 0;
            for (const auto& [rule, states] : tells) {
                std::size_t count = 0;
                for (std::uint32_t state : states)
                    count += told[state] ? 0 : 1;
                // On equal counts the smaller rule number wins, as the hash map's order is not
                // fixed and the report should not depend on it.
                if (count > bestCount || (count == bestCount && count > 0 && rule < best)) {
                    best = rule;
                    bestCount = count;
                }
            }
            // The rules left tell nothing new. With rules telling {1,2,3}, {3,4} and {1,2}, the
            // first adds three, the second adds one, and the third ends the loop.
            if (bestCount == 0)
                break;
            for (std::uint32_t state : tells[best])
                told[state] = true;
            tells.erase(best);
            // The count is what this rule adds to those picked before it, not the full number it
            // tells, so the counts can be summed.
            report.groupCandidates.emplace_back(ruleText(best), bestCount);
        }
    }
    return report;
}

namespace {

// Succeeds just when the text parses and has at least one child; callers take the first child as
// the scene. A message from the parser is kept in preference to the general one.
bool readScene(const std::string& text, DataElement& root, std::string& error) {
    if (!textToArc(text, root, error) || root.children.empty()) {
        if (error.empty())
            error = "the level text holds no scene";
        return false;
    }
    return true;
}

} // namespace

Report searchLevelText(const std::string& text, int par, const Options& options) {
    DataElement root;
    std::string error;
    if (!readScene(text, root, error)) {
        Report report;
        report.error = error;
        return report;
    }
    return searchLevel(*root.children.front(), par, options);
}

namespace {

std::string idOf(const DataElement& entity) {
    return entity.getParam("id", "");
}

} // namespace

// Builds one changed copy of the scene for each box, hole, spawner, patrol, portal pair and door.
// The given scene is left as it was, and one without an entity container gives an empty list.
std::vector<Removal> removals(const DataElement& sceneElement) {
    std::vector<Removal> found;
    const DataElement* container = sceneElement.findChild("entityContainer");
    if (!container)
        return found;
    // Each removal is a set of entity ids taken out of a copy of the scene.
    auto without = [&](const std::string& what, const std::set<std::string>& ids) {
        Removal removal{what, sceneElement};
        if (DataElement* copy = removal.scene.findChild("entityContainer")) {
            // Collected first, because removing children while looping over them would invalidate
            // the loop. The deletes below depend on the copy having its own children.
            std::vector<DataElement*> gone;
            for (DataElement* entity : copy->children)
                if (ids.count(idOf(*entity)))
                    gone.push_back(entity);
            for (DataElement* entity : gone) {
                // Unlinked before it is deleted, so the copy does not keep a pointer to a freed
                // element.
                copy->removeChild(entity);
                delete entity;
            }
        }
        found.push_back(std::move(removal));
    };
    std::set<std::string> portalsTaken;
    for (const DataElement* entity : container->children) {
        const std::string id = idOf(*entity);
        if (entity->name == "Box")
            without("box " + id, {id});
        else if (entity->name == "Hole")
            without("hole " + id, {id});
        else if (entity->name == "MissileSpawner")
            without("spawner " + id, {id});
        else if (entity->name == "AIPatrol")
            without("patrol " + id, {id});
        else if (entity->name == "Portal" && !portalsTaken.count(id)) {
            const std::string partner = entity->getParam("entToInteractID", "");
            portalsTaken.insert(id);
            // The partner is marked as well. If portal 7 names 9, meeting 9 later adds no second
            // removal of the same pair.
            portalsTaken.insert(partner);
            without("portal pair " + id + "-" + partner, {id, partner});
        } else if (entity->name == "Door") {
            // A door goes together with the plates that name it, so that no plate is left pointing
            // at a missing entity. Door 4 with plates 5 and 6 reads "door 4 with 2 plates"; the
            // one subtracted is the door itself.
            std::set<std::string> ids{id};
            for (const DataElement* other : container->children)
                if (other->name == "PressurePlate" && other->getParam("entToInteractID", "") == id)
                    ids.insert(idOf(*other));
            without("door " + id + " with " + plural(ids.size() - 1, "plate", "plates"), ids);
        }
    }
    return found;
}

// Asks whether the level can still be solved within par when an object is gone. A `shortest` of -1
// with no error means it cannot, so the object is needed.
std::vector<RemovalResult> checkRemovals(const DataElement& sceneElement, int par, const Options& options) {
    std::vector<RemovalResult> results;
    Options bounded = options;
    // A par of 0 sets no bound here, because a maxDepth of 0 means unlimited to the search.
    bounded.maxDepth = par;
    bounded.stopAtShortest = true;
    for (const Removal& removal : removals(sceneElement)) {
        const Report report = searchLevel(removal.scene, par, bounded);
        RemovalResult result;
        result.what = removal.what;
        result.shortest = report.shortest;
        result.solution = report.solution;
        result.error = report.error;
        results.push_back(std::move(result));
    }
    return results;
}

// Returns the number of accepted moves, or -1 with `error` set. Refused moves are passed over
// without failing, so the result can be smaller than the length of the string.
int playSolution(const std::string& levelText, const std::string& moves, const Options& options, std::string& error) {
    DataElement root;
    if (!readScene(levelText, root, error))
        return -1;
    Runner run(*root.children.front(), options);
    if (!run.ready()) {
        error = "the level did not build or has no player";
        return -1;
    }
    int accepted = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        bool goal = false;
        if (run.move(moves[i], goal))
            ++accepted;
        // Letters after the goal make the solution wrong even though it works: a string of 10 that
        // arrives at move 8 is an error.
        if (goal && i + 1 < moves.size()) {
            error = "the goal is reached early, at move " + std::to_string(i + 1);
            return -1;
        }
        if (goal)
            return accepted;
    }
    error = "the moves end off the goal";
    return -1;
}

} // namespace levelsearch

namespace levelsearch {

namespace {

// Draws one character per cell, later marks replacing earlier ones. Cells outside the grid are
// dropped without notice.
std::string picture(const GridScene& level) {
    const int columns = static_cast<int>(level.grid.column), rows = static_cast<int>(level.grid.row);
    std::vector<std::string> lines(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
    auto put = [&](Vector2 cell, char mark) {
        const int c = static_cast<int>(std::lround(cell.x)), r = static_cast<int>(std::lround(cell.y));
        if (c >= 0 && r >= 0 && c < columns && r < rows)
            lines[static_cast<std::size_t>(rows - 1 - r)][static_cast<std::size_t>(c)] = mark;
    };
    // Floor objects first, what stands on them after.
    for (const Entity* entity : level.mEntities) {
        if (dynamic_cast<const Wall*>(entity))
            put(entity->gridPos, '#');
        else if (const auto* hole = dynamic_cast<const Hole*>(entity))
            put(hole->gridPos, hole->isCollidable ? 'O' : '.');
        else if (const auto* plate = dynamic_cast<const PressurePlate*>(entity))
            put(plate->gridPos, plate->mLastPressed ? '=' : '_');
        else if (const auto* door = dynamic_cast<const Door*>(entity))
            put(door->gridPos, door->mOpen ? 'd' : 'D');
        else if (dynamic_cast<const Goal*>(entity))
            put(entity->gridPos, 'G');
        else if (dynamic_cast<const Portal*>(entity))
            put(entity->gridPos, '@');
        else if (dynamic_cast<const MissileSpawner*>(entity))
            put(entity->gridPos, 'S');
    }
    // A second pass, so that a box or missile shows over its floor object even when it comes
    // earlier in the entity list.
    for (const Entity* entity : level.mEntities) {
        if (const auto* box = dynamic_cast<const Box*>(entity))
            put(box->gridPos, hasTag("BoxInHole", box->tags) ? 'b' : 'B');
        else if (const auto* missile = dynamic_cast<const Missile*>(entity); missile && missile->isVisible)
            put(missile->gridPos, '*');
    }
    // Drawn last: the player hides whatever shares the cell.
    if (level.mPlayer)
        put(level.mPlayer->gridPos, 'P');
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

namespace {

// Plays the moves ('Z' an undo) from the start, calling `after` with the level after each.
template <typename After>
bool playMoves(const std::string& levelText, const std::string& moves, const Options& options, After after) {
    DataElement root;
    std::string error;
    if (!readScene(levelText, root, error))
        return false;
    Runner run(*root.children.front(), options);
    if (!run.ready())
        return false;
    // Called once before the first move too, so the callback runs one time more than there are
    // moves. If the text or level is unusable it does not run at all.
    after(run);
    for (char letter : moves) {
        bool goal = false;
        if (letter == 'Z')
            run.undo();
        else
            run.move(letter, goal);
        after(run);
    }
    return true;
}

} // namespace

// Gives the starting picture and one for each letter, four for "RRZ". A refused move repeats the
// picture before it, and a level that cannot be played gives an empty list.
std::vector<std::string> traceMoves(const std::string& levelText, const std::string& moves, const Options& options) {
    std::vector<std::string> pictures;
    playMoves(levelText, moves, options, [&](Runner& run) { pictures.push_back(picture(run.level())); });
    return pictures;
}

std::vector<std::string> describeAfter(const std::string& levelText, const std::string& moves, const Options& options) {
    std::vector<std::string> lines;
    playMoves(levelText, moves, options, [&](Runner& run) {
        // Overwritten at each step, so what remains is the state after the last move, or the start
        // if there are no moves. The picture goes in front as a single entry holding several text
        // lines.
        lines = run.describe();
        lines.insert(lines.begin(), picture(run.level()));
    });
    return lines;
}

} // namespace levelsearch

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

const char kMoves[] = {'R', 'U', 'L', 'D'};

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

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
    add(portals / 2, "portal pair", "portal pairs");
    add(spawners, "spawner", "spawners");
    add(detectors, "detector", "detectors");
    add(patrols, "patrol", "patrols");
    return text.empty() ? "walking only" : text;
}

struct Node {
    std::uint32_t parent = 0;
    char move = 0;
    bool goal = false;
    std::int32_t depth = 0;
    double paths = 0;           // shortest move strings reaching this state
    std::int32_t changesMin = 0;  // backward moves that changed the board, over those strings
    std::int32_t changesMax = 0;
    std::size_t deep = 0;         // the deep hash when first reached
    bool prompt = false;          // the undo prompt shows
    std::vector<std::int32_t> boxCells;  // cells of the boxes not in a hole (column * 1024 + row)
};

std::vector<std::int32_t> boxCellsOf(const GridScene& level) {
    std::vector<std::int32_t> cells;
    for (const Entity* entity : level.mEntities)
        if (const auto* box = dynamic_cast<const Box*>(entity); box && !hasTag("BoxInHole", box->tags))
            cells.push_back(static_cast<std::int32_t>(std::lround(box->gridPos.x)) * 1024 +
                            static_cast<std::int32_t>(std::lround(box->gridPos.y)));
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

std::string movesTo(const std::vector<Node>& nodes, std::uint32_t index) {
    std::string moves;
    for (std::uint32_t at : pathTo(nodes, index))
        if (at != 0)
            moves.push_back(nodes[at].move);
    return moves;
}

} // namespace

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
    nodes.back().paths = 1;
    nodes.back().deep = run.deepHash();
    nodes.back().boxCells = boxCellsOf(run.level());
    keys.push_back(run.key(true));
    known.emplace(keys.back(), 0);

    std::uint32_t current = 0;  // the state the level is in
    // Restarts and plays the path to `target`: whether that gives the stored state.
    auto playPath = [&](std::uint32_t target) {
        run.restart();
        bool goal = false;
        const std::vector<std::uint32_t> to = pathTo(nodes, target);
        for (std::size_t i = 1; i < to.size(); ++i)
            run.move(nodes[to[i]].move, goal);
        current = target;
        return run.deepHash() == nodes[target].deep;
    };
    auto replay = [&](std::uint32_t target) {
        ++report.replays;
        return playPath(target);
    };
    // An undo gave another state than `target`'s: the replay, and for the first few a note of
    // the moves that show it (`moves` from the start when they do, else all the level played
    // since it last started) and of what differs from playing only the moves that remain.
    auto inexact = [&](const std::string& moves, std::uint32_t target) {
        if (report.inexact.size() >= options.inexactShown)
            return replay(target);
        const std::vector<std::string> undone = run.describe();
        const std::string played = run.played();
        const bool same = replay(target);
        const std::vector<std::string> remaining = run.describe();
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
        playPath(target);
        return same;
    };
    // Brings the level from `current` to the state `target`: undo to their common ancestor,
    // then the moves down; a restart and the whole path when that does not give the state.
    auto restore = [&](std::uint32_t target) {
        if (target == current)
            return true;
        std::vector<std::uint32_t> from = pathTo(nodes, current), to = pathTo(nodes, target);
        std::size_t common = 0;
        while (common < from.size() && common < to.size() && from[common] == to[common])
            ++common;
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
        if (options.stopAtShortest && goalDepth >= 0 && depth >= goalDepth)
            break;
        if (options.maxDepth > 0 && depth >= options.maxDepth)
            continue;
        if (nodes[index].goal)
            continue;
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
        const std::string board = run.key(false, false);
        for (char letter : kMoves) {
            bool goal = false;
            if (!run.move(letter, goal))
                continue;  // refused: no time step, nothing changed
            std::string key = run.key(true);
            if (goal)
                key.push_back('G');
            const bool backward = letter == 'L' || letter == 'D';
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
                nodes.push_back(node);
                if (node.prompt && report.firstPrompt.empty())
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
                Node& node = nodes[child];
                if (node.depth == depth + 1) {
                    node.paths += nodes[index].paths;
                    node.changesMin = std::min(node.changesMin, nodes[index].changesMin + changed);
                    node.changesMax = std::max(node.changesMax, nodes[index].changesMax + changed);
                }
            }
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
        Runner fresh(sceneElement, options);
        bool goal = false;
        int accepted = 0;
        for (char letter : report.solution)
            accepted += fresh.move(letter, goal) ? 1 : 0;
        if (!goal || accepted != goalDepth)
            report.error = "the solution found (" + report.solution + ") takes " + std::to_string(accepted) +
                           " moves from the start" + (goal ? "" : " and ends off the goal");
    }
    report.complete = report.error.empty() && (queue.empty() || options.stopAtShortest);
    report.states = nodes.size();
    report.shortest = goalDepth;
    bool firstGoal = true;
    for (const Node& node : nodes) {
        if (par > 0 && node.depth <= par)
            ++report.withinPar;
        if (node.goal && node.depth == goalDepth) {
            report.shortestSolutions += node.paths;
            report.backwardChangesMin =
                firstGoal ? node.changesMin : std::min(report.backwardChangesMin, node.changesMin);
            report.backwardChangesMax = std::max(report.backwardChangesMax, node.changesMax);
            firstGoal = false;
        }
    }
    // Every shortest move string, back from each goal through the moves one layer up.
    if (goalDepth > 0 && options.listSolutions > 0) {
        std::vector<std::vector<std::pair<std::uint32_t, char>>> up(nodes.size());
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (nodes[edges[i].first].depth + 1 == nodes[edges[i].second].depth)
                up[edges[i].second].emplace_back(edges[i].first, edgeMoves[i]);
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
    if (!report.deadKnown && report.error.empty() && options.maxDepth > 0 && !options.stopAtShortest)
        report.deadHorizon = options.maxDepth;
    if (report.deadKnown || report.deadHorizon > 0) {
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
                    alive[from] = true;
                    stack.push_back(from);
                }
        }
        std::map<std::int32_t, std::pair<std::size_t, std::size_t>> byCell;  // dead, alive
        for (std::uint32_t i = 0; i < nodes.size(); ++i) {
            if (par > 0 && nodes[i].depth > par)
                continue;
            if (!alive[i])
                ++report.dead;
            if (nodes[i].prompt)
                ++(alive[i] ? report.falseAlarms : report.deadTold);
            for (std::int32_t cell : std::set<std::int32_t>(nodes[i].boxCells.begin(), nodes[i].boxCells.end()))
                ++(alive[i] ? byCell[cell].second : byCell[cell].first);
        }
        for (const auto& [cell, counts] : byCell)
            if (counts.second == 0)
                report.deadBoxCells.emplace_back(std::to_string(cell / 1024) + "," + std::to_string(cell % 1024),
                                                 counts.first);
        std::stable_sort(report.deadBoxCells.begin(), report.deadBoxCells.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
    }
    return report;
}

namespace {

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

std::vector<Removal> removals(const DataElement& sceneElement) {
    std::vector<Removal> found;
    const DataElement* container = sceneElement.findChild("entityContainer");
    if (!container)
        return found;
    // Each removal is a set of entity ids taken out of a copy of the scene.
    auto without = [&](const std::string& what, const std::set<std::string>& ids) {
        Removal removal{what, sceneElement};
        if (DataElement* copy = removal.scene.findChild("entityContainer")) {
            std::vector<DataElement*> gone;
            for (DataElement* entity : copy->children)
                if (ids.count(idOf(*entity)))
                    gone.push_back(entity);
            for (DataElement* entity : gone) {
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
            portalsTaken.insert(partner);
            without("portal pair " + id + "-" + partner, {id, partner});
        } else if (entity->name == "Door") {
            std::set<std::string> ids{id};
            for (const DataElement* other : container->children)
                if (other->name == "PressurePlate" && other->getParam("entToInteractID", "") == id)
                    ids.insert(idOf(*other));
            without("door " + id + " with " + plural(ids.size() - 1, "plate", "plates"), ids);
        }
    }
    return found;
}

std::vector<RemovalResult> checkRemovals(const DataElement& sceneElement, int par, const Options& options) {
    std::vector<RemovalResult> results;
    Options bounded = options;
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
    for (const Entity* entity : level.mEntities) {
        if (const auto* box = dynamic_cast<const Box*>(entity))
            put(box->gridPos, hasTag("BoxInHole", box->tags) ? 'b' : 'B');
        else if (const auto* missile = dynamic_cast<const Missile*>(entity); missile && missile->isVisible)
            put(missile->gridPos, '*');
    }
    if (level.mPlayer)
        put(level.mPlayer->gridPos, 'P');
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

std::vector<std::string> traceMoves(const std::string& levelText, const std::string& moves, const Options& options) {
    std::vector<std::string> pictures;
    DataElement root;
    std::string error;
    if (!readScene(levelText, root, error))
        return pictures;
    Runner run(*root.children.front(), options);
    if (!run.ready())
        return pictures;
    pictures.push_back(picture(run.level()));
    for (char letter : moves) {
        bool goal = false;
        if (letter == 'Z')
            run.undo();
        else
            run.move(letter, goal);
        pictures.push_back(picture(run.level()));
    }
    return pictures;
}

} // namespace levelsearch

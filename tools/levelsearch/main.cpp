// fernwick-levelsearch: searches shipped levels exhaustively over the real rules and prints, per
// level, its objects, its par, the shortest solution, the states reachable within the par, the
// dead states, the number of shortest solutions and the backward moves in them that change the
// board, as a Markdown table (the README's).
//   fernwick-levelsearch [--levels DIR] [--pars FILE] [--game DIR] [--max-states N] [--max-seconds S]
//                        [--max-depth N] [--solutions] [--real-frames] [--trace MOVES] [--slack K] [--own-par]
//                        [--removals] [--quick] [--untold N] [NAME ...]
// --quick prints one line per level: its shortest solution and the figures of the search that
// stops there (for scripts that try out boards).
// With --trace the board is printed after each of the moves (of the first level named; Z undoes).
// Run from the source folder, the defaults are assets/data/levels and
// assets/data/globals/objects.txt; without names every level file in the folder is searched.
// With --game (the built game folder, e.g. build/game) the levels play with their files and
// tunables (an opening cutscene, GlobalData) as in the game; sounds stay silent. A level whose
// whole space does not fit --max-states (100,000) or --max-seconds (20) is searched again to its
// par only (or to par + K with --slack K: its dead states are then those from which no goal lies
// within that depth, shown as "N (depth D)"); otherwise its dead states are shown as "?".
// --own-par takes a level without a stored par at its shortest solution; --removals searches
// the level again without each puzzle object and names each whose removal keeps the par; --untold N
// shows N of the dead states within par that no detector tells (the moves, the board, the histories).
#include "LevelSearch.h"

#include "data/ArcText.h"
#include "data/GlobalData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

int parOf(const DataElement& pars, const std::string& name) {
    int par = 0;
    for (const DataElement* element : pars.children)
        if (element->name == name)
            par = std::atoi(element->getParam("value", "0").c_str());
    return par;
}

// The level objects print notes on standard output while they load headless (sounds and
// pictures they do without); the table alone goes there, the notes go nowhere.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        mSaved = dup(STDOUT_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere >= 0) {
            dup2(nowhere, STDOUT_FILENO);
            close(nowhere);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (mSaved >= 0) {
            dup2(mSaved, STDOUT_FILENO);
            close(mSaved);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int mSaved = -1;
};

int usage() {
    std::cerr << "usage: fernwick-levelsearch [--levels DIR] [--pars FILE] [--game DIR] [--max-states N] "
                 "[--max-seconds S] [--max-depth N] [--solutions] [--real-frames] [--trace MOVES] [--slack K] [--own-par] "
                 "[--removals] [--quick] [--untold N] [NAME ...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string levels = "assets/data/levels", parsFile = "assets/data/globals/objects.txt";
    levelsearch::Options options;
    options.maxStates = 100000;
    options.maxSeconds = 20;
    options.groupRules = true;
    bool showSolutions = false, ownPar = false, showRemovals = false;
    int slack = 0;
    bool quick = false;
    std::string traceMoves;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (argument == "--levels")
            levels = value();
        else if (argument == "--pars")
            parsFile = value();
        else if (argument == "--game")
            options.gameDir = value();
        else if (argument == "--max-states")
            options.maxStates = static_cast<std::size_t>(std::strtoull(value().c_str(), nullptr, 10));
        else if (argument == "--max-depth")
            options.maxDepth = std::atoi(value().c_str());
        else if (argument == "--max-seconds")
            options.maxSeconds = std::strtod(value().c_str(), nullptr);
        else if (argument == "--real-frames")
            options.realFrames = true;
        else if (argument == "--trace")
            traceMoves = value();
        else if (argument == "--solutions")
            showSolutions = true;
        else if (argument == "--own-par")
            ownPar = true;
        else if (argument == "--quick")
            quick = true;
        else if (argument == "--untold")
            options.untoldShown = static_cast<std::size_t>(std::strtoull(value().c_str(), nullptr, 10));
        else if (argument == "--removals")
            showRemovals = true;
        else if (argument == "--slack")
            slack = std::atoi(value().c_str());
        else if (!argument.empty() && argument[0] == '-')
            return usage();
        else
            names.push_back(argument);
    }
    if (names.empty()) {
        std::set<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(levels, error)) {
            const std::string file = entry.path().filename().string();
            const std::string suffix = ".arc.txt";
            if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.insert(file.substr(0, file.size() - suffix.size()));
        }
        names.assign(found.begin(), found.end());
    }
    if (names.empty()) {
        std::cerr << "no level files in " << levels << "\n";
        return 1;
    }
    if (!options.gameDir.empty()) {
        // Sounds and tunables are read from the game folder, as the game reads them.
        levels = std::filesystem::absolute(levels).string();
        parsFile = std::filesystem::absolute(parsFile).string();
        std::error_code error;
        std::filesystem::current_path(options.gameDir, error);
        if (error) {
            std::cerr << "no game folder " << options.gameDir << "\n";
            return 1;
        }
        options.gameDir = std::filesystem::current_path().string();
        loadGlobalData("assets/data/GlobalData.arc");
    }
    if (!traceMoves.empty()) {
        // The board after each move of the first level named.
        const std::string text = readFile(levels + "/" + names.front() + ".arc.txt");
        std::vector<std::string> pictures;
        {
            QuietStdout quiet;
            pictures = levelsearch::traceMoves(text, traceMoves, options);
        }
        for (std::size_t i = 0; i < pictures.size(); ++i)
            std::cout << (i == 0 ? std::string("start") : std::string(1, traceMoves[i - 1])) << "\n" << pictures[i];
        return pictures.empty() ? 1 : 0;
    }
    DataElement pars;
    std::string parsError;
    if (!textToArc(readFile(parsFile), pars, parsError))
        std::cerr << "the pars in " << parsFile << " do not read: " << parsError << "\n";

    std::ostringstream table;
    table << "| level | objects | par | shortest | states within par | dead | undo prompt in dead | shortest solutions | "
                 "backward changes |\n";
    table << "|---|---|---|---|---|---|---|---|---|\n";
    int failures = 0;
    for (const std::string& name : names) {
        const std::string text = readFile(levels + "/" + name + ".arc.txt");
        int par = parOf(pars, name);
        if (quick) {
            // One line for a designer's script: the shortest solution and the figures of the
            // search that stops at it.
            levelsearch::Options shortest = options;
            shortest.stopAtShortest = true;
            shortest.listSolutions = showSolutions ? 50 : 0;
            levelsearch::Report found;
            {
                QuietStdout quiet;
                found = levelsearch::searchLevelText(text, 0, shortest);
            }
            std::printf("%s shortest %d states %zu solutions %.0f backward %d %d complete %d %s\n", name.c_str(),
                        found.shortest, found.states, found.shortestSolutions, found.backwardChangesMin,
                        found.backwardChangesMax, found.complete ? 1 : 0, found.solution.c_str());
            for (const std::string& other : found.solutions)
                std::printf("  %s\n", other.c_str());
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        levelsearch::Report report;
        std::vector<levelsearch::RemovalResult> removed;
        {
            QuietStdout quiet;
            if (par == 0 && ownPar) {
                levelsearch::Options shortest = options;
                shortest.stopAtShortest = true;
                par = std::max(0, levelsearch::searchLevelText(text, 0, shortest).shortest);
            }
            report = levelsearch::searchLevelText(text, par, options);
            if (report.built && !report.complete && par > 0) {
                levelsearch::Options bounded = options;
                bounded.maxDepth = par + slack;
                report = levelsearch::searchLevelText(text, par, bounded);
            }
            DataElement root;
            std::string error;
            if (showRemovals && par > 0 && textToArc(text, root, error) && !root.children.empty())
                removed = levelsearch::checkRemovals(*root.children.front(), par, options);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!report.built) {
            table << "| " << name << " | " << report.error << " | | | | | | | |\n";
            ++failures;
            continue;
        }
        char solutions[32];
        std::snprintf(solutions, sizeof solutions, "%.0f", report.shortestSolutions);
        table << "| " << name << " | " << report.objects << " | " << (par > 0 ? std::to_string(par) : "none")
                  << " | " << (report.shortest >= 0 ? std::to_string(report.shortest) : "none") << " | "
                  << report.withinPar << " | "
                  << (report.deadKnown      ? std::to_string(report.dead)
                      : report.deadHorizon ? std::to_string(report.dead) + " (depth " +
                                                 std::to_string(report.deadHorizon) + ")"
                                           : "?")
                  << " | "
                  << (report.deadKnown || report.deadHorizon ? std::to_string(report.deadTold) : "?") << " | "
                  << solutions << " | " << report.backwardChangesMin;
        if (report.backwardChangesMax != report.backwardChangesMin)
            table << "-" << report.backwardChangesMax;
        table << " |\n";
        std::cerr << name << ": " << report.states << " states, depth " << report.maxDepth << ", " << seconds
                  << " s" << (report.replays ? ", " + std::to_string(report.replays) + " replays" : "")
                  << (report.error.empty() ? "" : ", " + report.error);
        if (showSolutions)
            std::cerr << ", solution " << report.solution << " (stored "
                      << trimmed(readFile(levels + "/" + name + ".solution")) << ")";
        std::cerr << "\n";
        for (const std::string& note : report.inexact)
            std::cerr << "  inexact undo: " << note << "\n";
        if (report.deadKnown || report.deadHorizon > 0) {
            std::cerr << "  undo prompt in " << report.deadTold << " of " << report.dead << " dead states, in "
                      << report.falseAlarms << " others (" << report.falseAlarmsPastPar
                      << " more past the par; first after " << report.firstPrompt
                      << "); a box only in dead states on";
            for (const auto& [cell, count] : report.deadBoxCells)
                std::cerr << " " << cell << " (" << count << ")";
            std::cerr << "\n  untold dead states any detector rule could still tell: " << report.deadTellable;
            std::cerr << "\n  more detectors, greedy (the dead states each adds):";
            for (const auto& [rule, count] : report.groupCandidates)
                std::cerr << " " << rule << " (" << count << ")";
            std::cerr << "\n";
        }
        for (const std::string& moves : report.untold) {
            std::vector<std::string> lines;
            {
                QuietStdout quiet;
                lines = levelsearch::describeAfter(text, moves, options);
            }
            std::cerr << "  untold dead after " << moves << ":\n";
            for (const std::string& line : lines)
                std::cerr << (line.find('\n') != std::string::npos ? line : "    " + line + "\n");
        }
        for (const auto& result : removed) {
            const bool noise = result.shortest == par;
            std::cerr << "  without " << result.what << ": "
                      << (result.shortest < 0 ? "none within the par" : "shortest " + std::to_string(result.shortest))
                      << (noise ? " (the same par: noise)" : "")
                      << (result.error.empty() ? "" : ", " + result.error) << "\n";
            if (noise)
                ++failures;
        }
        if (report.shortest < 0 || (par > 0 && report.shortest != par))
            ++failures;
    }
    std::cout << table.str();
    return failures == 0 ? 0 : 1;
}

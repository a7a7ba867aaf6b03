// Cost of a turn and of an undo in a generated level, headless (no window, so graphics loads
// fail quietly and nothing is drawn): a square of walls with boxes scattered inside and the
// player in the middle, played with the real keys through engine frames on a fake clock.
// A turn is the key frame (the move decision) and the next frame (the time step); an undo is
// the frame of a released 'Z'. The glide frames between moves are timed apart ("frame_us").
// Time is manual: only the measured frames count, the untimed set-up moves do not.
#include "BenchGame.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/Serializable.h"
#include "gameplay/objects/Box.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Wall.h"
#include "platform/Keys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 100;
const int kMoveKeys[] = {vk::Right, vk::Left, vk::Up, vk::Down};

std::string pair(int x, int y) {
    return std::to_string(x) + ".000000," + std::to_string(y) + ".000000";
}

void addEntity(DataElement& container, const char* className, int x, int y, int id) {
    DataElement* entity = container.createChild();
    entity->name = className;
    entity->setParam("typeHash", typeHashOf(className));
    entity->setParam("typeName", typeNameOf(className));
    entity->setParam("id", std::to_string(id));
    entity->setParam("position", pair(x, y));
}

// The level element the loading scene would read: a `side` x `side` grid with walls around it,
// `boxes` boxes on random free inner cells (fixed seed) and the player on the middle cell.
DataElement levelElement(int side, int boxes) {
    const int offset = -(kCell / 2) - kCell * (side / 2 - 1);
    DataElement scene;
    scene.name = "Scene";
    scene.setParam("typeHash", typeHashOf(GridScene::kClassName));
    scene.setParam("typeName", typeNameOf(GridScene::kClassName));
    scene.setParam("maxLayer", std::to_string(10 * side + 50));
    DataElement* grid = scene.createChild();
    grid->name = "grid";
    grid->setParam("typeHash", typeHashOf(Grid::kClassName));
    grid->setParam("width", std::to_string(kCell));
    grid->setParam("height", std::to_string(kCell));
    grid->setParam("row", std::to_string(side));
    grid->setParam("column", std::to_string(side));
    grid->setParam("worldPosOffset", pair(offset, offset));
    DataElement* container = scene.createChild();
    container->name = "entityContainer";

    auto world = [&](int cell) { return offset + kCell * cell; };
    int nextId = 1;
    std::vector<bool> taken(static_cast<std::size_t>(side * side), false);
    auto at = [&](int column, int row) { return taken[static_cast<std::size_t>(row * side + column)]; };
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (row == 0 || column == 0 || row == side - 1 || column == side - 1) {
                addEntity(*container, Wall::kClassName, world(column), world(row), nextId++);
                taken[static_cast<std::size_t>(row * side + column)] = true;
            }
    const int middle = side / 2;
    addEntity(*container, Player::kClassName, world(middle), world(middle), nextId++);
    taken[static_cast<std::size_t>(middle * side + middle)] = true;
    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> inner(1, side - 2);
    for (int placed = 0; placed < boxes;) {
        const int column = inner(random), row = inner(random);
        if (at(column, row))
            continue;
        taken[static_cast<std::size_t>(row * side + column)] = true;
        addEntity(*container, Box::kClassName, world(column), world(row), nextId++);
        ++placed;
    }
    return scene;
}

// An engine that is never started, with the level current and a fake clock one frame per call.
class LevelRun {
public:
    LevelRun(int side, int boxes) : mRandom(7u) {
        gEngine = &mEngine;
        bench::useFrameClock(mEngine);
        mEngine.mTargetFps = 60.0;
        mLevel = dynamic_cast<GridScene*>(createSceneFromNode(levelElement(side, boxes)));
        if (!mLevel)
            return;
        mLevel->load();
        mEngine.mNextScene = mLevel;
        frame();
        settle();
    }
    ~LevelRun() {
        if (mEngine.mCurrentScene)
            mEngine.mCurrentScene->exit();
        mEngine.mCurrentScene = nullptr;
        mEngine.mNextScene = nullptr;
        delete mLevel;
        gEngine = nullptr;
    }
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    bool ready() const { return mLevel && mLevel->mPlayer; }
    // The last move's key asks for a forward step (right or up).
    bool lastMoveForward() const { return mLastMoveForward; }
    std::size_t history() const { return mLevel->mPlayer->mPositionHistory.size(); }

    void frame() {
        bench::stepFrameClock();
        mEngine.update();
    }

    // A random move: the key frame and the step frame, timed; then the glide, untimed unless
    // `glide` collects it. Answers the seconds of the turn.
    double move(double* glide = nullptr, int* glideFrames = nullptr) {
        const int key = kMoveKeys[mRandom() % 4];
        mLastMoveForward = key == vk::Right || key == vk::Up;
        const double turn = timedTurn(key);
        const auto glideStart = std::chrono::steady_clock::now();
        const int frames = settle();
        if (glide)
            *glide += secondsSince(glideStart);
        if (glideFrames)
            *glideFrames += frames;
        return turn;
    }

    double undo() {
        const double seconds = timedUndo();
        frame();
        return seconds;
    }

    // The measured frames alone, apart so that an instruction count can be limited to them
    // (valgrind --tool=callgrind --toggle-collect='*LevelRun::timed*').
    [[gnu::noinline]] double timedTurn(int key) {
        const auto start = std::chrono::steady_clock::now();
        gInput.onKeyDown(key);
        frame();  // the held key reaches the player after this frame's update
        gInput.onKeyUp(key);
        frame();  // the time step
        return secondsSince(start);
    }
    [[gnu::noinline]] double timedUndo() {
        const auto start = std::chrono::steady_clock::now();
        gInput.onKeyDown('Z');
        gInput.onKeyUp('Z');
        frame();
        return secondsSince(start);
    }

    // Random moves until the player's history holds `length` moves.
    void playUntil(std::size_t length) {
        while (history() < length)
            move();
    }

private:
    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Frames until the player may move again; answers how many.
    int settle() {
        int frames = 0;
        for (; frames < 600; ++frames) {
            const Player& walker = *mLevel->mPlayer;
            if (walker.mMoveTimer >= walker.mMoveDelay && Vector2::isEqual(walker.position, walker.mTargetPosition) &&
                !walker.mGlideToCell && !walker.mTeleporting && !walker.mPortalSpin)
                break;
            frame();
        }
        return frames;
    }

    Engine mEngine;
    GridScene* mLevel = nullptr;
    std::mt19937 mRandom;
    bool mLastMoveForward = false;
};

double microseconds(double seconds, double count) {
    return count > 0 ? seconds * 1e6 / count : 0.0;
}

// 1,000 moves from the start of the level; time per turn overall, per forward (right, up) and
// backward (left, down) turn, over the first and the last hundred moves (history near 0 and
// near 1,000), and per glide frame.
void BM_Turn(benchmark::State& state) {
    LevelRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!run.ready()) {
        state.SkipWithError("the level did not build");
        return;
    }
    double first = 0.0, last = 0.0, glide = 0.0, forward = 0.0, backward = 0.0;
    int glideFrames = 0, forwardCount = 0;
    std::int64_t index = 0;
    const std::int64_t total = state.max_iterations;
    for (auto _ : state) {
        const double turn = run.move(&glide, &glideFrames);
        state.SetIterationTime(turn);
        if (run.lastMoveForward()) {
            forward += turn;
            ++forwardCount;
        } else {
            backward += turn;
        }
        if (index < 100)
            first += turn;
        else if (index >= total - 100)
            last += turn;
        ++index;
    }
    state.counters["first100_us"] = microseconds(first, 100);
    state.counters["last100_us"] = microseconds(last, 100);
    state.counters["forward_us"] = microseconds(forward, forwardCount);
    state.counters["backward_us"] = microseconds(backward, static_cast<double>(index - forwardCount));
    state.counters["frame_us"] = microseconds(glide, glideFrames);
    state.counters["accepted"] = static_cast<double>(run.history());
}
BENCHMARK(BM_Turn)->ArgNames({"side", "boxes"})->Args({20, 50})->Args({40, 200})->Args({80, 800})
    ->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One undo with `history` moves behind it; an untimed move after each keeps the length.
void undoAt(benchmark::State& state, int side, int boxes, std::size_t length) {
    LevelRun run(side, boxes);
    if (!run.ready()) {
        state.SkipWithError("the level did not build");
        return;
    }
    run.playUntil(length);
    for (auto _ : state) {
        state.SetIterationTime(run.undo());
        run.playUntil(length);
    }
}

void BM_Undo(benchmark::State& state) {
    undoAt(state, 40, 200, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_Undo)->ArgName("history")->Arg(10)->Arg(100)->Arg(1000)
    ->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An undo at history 100 across the board sizes of BM_Turn.
void BM_UndoBySize(benchmark::State& state) {
    undoAt(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 100);
}
BENCHMARK(BM_UndoBySize)->ArgNames({"side", "boxes"})->Args({20, 50})->Args({40, 200})->Args({80, 800})
    ->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1,000 moves with an undo after every third: time per turn and per undo as played.
void BM_PlayWithUndo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        LevelRun run(40, 200);
        state.ResumeTiming();
        if (!run.ready()) {
            state.SkipWithError("the level did not build");
            return;
        }
        double turns = 0.0, undos = 0.0;
        int undoCount = 0;
        for (int i = 1; i <= 1000; ++i) {
            turns += run.move();
            if (i % 3 == 0) {
                undos += run.undo();
                ++undoCount;
            }
        }
        state.SetIterationTime(turns + undos);
        state.counters["turn_us"] = microseconds(turns, 1000);
        state.counters["undo_us"] = microseconds(undos, undoCount);
    }
}
BENCHMARK(BM_PlayWithUndo)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

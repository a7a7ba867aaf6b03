// Trails: path pieces and their shapes from a box's history (pushes, a turn, portals), the
// arrow and its fade, plate rings, and the pieces' cells across a level restart.
#include "SceneryKit.h"

#include "gameplay/scenery/Arrow.h"
#include "gameplay/objects/Box.h"
#include "gameplay/scenery/BoxTrail.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/scenery/PressurePlateTrail.h"
#include "gameplay/scenery/TrailSystem.h"
#include "graphics/Sprite.h"
#include "scene/BufferList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using scenerytest::SceneryLevel;

const Vector2 R(-1.0f, 0.0f);  // the record of a push right
const Vector2 U(0.0f, -1.0f);  // of a push up
const Vector2 S(0.0f, 0.0f);   // a still turn

struct Piece {
    Vector2 cell;
    int shape;
};

struct TrailCase {
    const char* name;
    Vector2 ownerCell;
    std::vector<Vector2> records;  // oldest first
    std::vector<Piece> pieces;     // newest push first
    std::uint32_t idleTurns;
    Vector2 arrowCell;             // only checked with pieces
    float arrowAngle;
};

// Portals '1' at (1,1) and (4,1); '2' at (3,2) and (4,2), whose exit leads straight back in.
constexpr const char* kMap =
    "P......\n"
    ".......\n"
    ".......\n"
    "...22..\n"
    ".1..1..\n"
    ".......";

// A level of kMap with a trail over a stand-in owner whose history the test writes.
class TrailLevel : public SceneryLevel {
protected:
    TrailSystem& boxTrail(std::uint32_t column, std::uint32_t row) {
        history.configure(RecordMove, sizeof(MoveRecord));
        startMap(kMap);
        owner = testkit::placeAt(*level, level->grid, column, row, new GridEntity());
        trail = new TrailSystem();
        trail->setupForBox(owner, level, &history);
        level->mEntitiesToAdd.push_back(trail);
        frames(1);
        return *trail;
    }
    void push(Vector2 direction) { static_cast<MoveRecord*>(history.push())->direction = direction; }
    void TearDown() override {
        for (Entity* made : {static_cast<Entity*>(trail), static_cast<Entity*>(owner)}) {
            if (made && made->scene)
                made->scene->removeEntity(made);
            delete made;
        }
        SceneryLevel::TearDown();
    }
    BufferList history;
    GridEntity* owner = nullptr;
    TrailSystem* trail = nullptr;
};

void PrintTo(const TrailCase& c, std::ostream* out) {
    *out << c.name;
}

class TrailShapes : public TrailLevel, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailShapes, PiecesFollowTheHistory) {
    const TrailCase& c = GetParam();
    boxTrail(static_cast<std::uint32_t>(c.ownerCell.x), static_cast<std::uint32_t>(c.ownerCell.y));
    for (Vector2 d : c.records)
        push(d);
    trail->rebuildBoxTrail();

    ASSERT_EQ(trail->mPiecesUsed, static_cast<int>(c.pieces.size())) << c.name;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        // The pieces are kept oldest push first.
        auto* piece = static_cast<BoxTrail*>(trail->mPieces[c.pieces.size() - 1 - i]);
        EXPECT_EQ(piece->gridPos, c.pieces[i].cell) << c.name << " piece " << i;
        EXPECT_EQ(piece->mShape, c.pieces[i].shape) << c.name << " piece " << i;
        EXPECT_TRUE(piece->isVisible) << c.name;
        const Vector2 world = level->grid.cellToWorld(static_cast<std::uint32_t>(c.pieces[i].cell.x),
                                                      static_cast<std::uint32_t>(c.pieces[i].cell.y));
        EXPECT_EQ(piece->graphic->position, world) << c.name << " piece " << i;
        // The grid lists the piece in the cell it is drawn on, and nowhere else.
        const auto here = level->getEntitiesAt(c.pieces[i].cell);
        EXPECT_EQ(std::count(here.begin(), here.end(), piece), 1) << c.name << " piece " << i;
    }
    EXPECT_EQ(trail->boxConfig()->idleTurns, c.idleTurns) << c.name;
    Arrow* arrow = trail->boxConfig()->arrow;
    EXPECT_EQ(arrow->isVisible, !c.pieces.empty()) << c.name;
    if (!c.pieces.empty()) {
        EXPECT_EQ(arrow->gridPos, c.arrowCell) << c.name;
        EXPECT_FLOAT_EQ(dynamic_cast<Sprite*>(arrow->graphic)->angle, c.arrowAngle) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Histories, TrailShapes,
    ::testing::Values(
        TrailCase{"no push", {5, 4}, {S, S}, {}, 0, {}, 0.0f},
        TrailCase{"three pushes right", {5, 4}, {R, R, R}, {{{4, 4}, 2}, {{3, 4}, 2}, {{2, 4}, 0}}, 0, {4, 4}, 0.0f},
        TrailCase{"right then up", {5, 4}, {R, U}, {{{5, 3}, 3}, {{4, 3}, 0}}, 0, {5, 3}, 1.57079633f},
        TrailCase{"up then right", {5, 4}, {U, R}, {{{4, 4}, 4}, {{4, 3}, 1}}, 0, {4, 4}, 0.0f},
        TrailCase{"two pushes up", {5, 4}, {U, U}, {{{5, 3}, 5}, {{5, 2}, 1}}, 0, {5, 3}, 1.57079633f},
        TrailCase{"still turns after the first push count", {6, 4}, {S, R, S, S}, {{{5, 4}, 0}}, 2, {5, 4}, 0.0f},
        TrailCase{"through a portal", {5, 1}, {R}, {{{0, 1}, 0}}, 0, {0, 1}, 0.0f},
        TrailCase{"portals leading back stop the walk", {4, 2}, {R}, {{{3, 2}, 0}}, 0, {3, 2}, 0.0f}),
    [](const ::testing::TestParamInfo<TrailCase>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(TrailLevel, ShrinkingHistoryHidesPiecesAndReusesThem) {
    boxTrail(5, 4);
    for (int i = 0; i < 3; ++i)
        push(R);
    trail->rebuildBoxTrail();
    history.popBack();
    history.popBack();
    trail->rebuildBoxTrail();
    ASSERT_EQ(trail->mPieces.size(), 3u);
    EXPECT_TRUE(trail->mPieces[0]->isVisible);
    EXPECT_FALSE(trail->mPieces[1]->isVisible);
    EXPECT_FALSE(trail->mPieces[2]->isVisible);
    push(R);
    trail->rebuildBoxTrail();
    EXPECT_EQ(trail->mPieces.size(), 3u);
    EXPECT_TRUE(trail->mPieces[1]->isVisible);
}

// The arrow over idle turns: a step of alpha and scale down per still turn, back up when time
// runs back, and pulsing again at full size.
TEST_F(TrailLevel, ArrowFadesOverIdleTurnsAndRecovers) {
    boxTrail(5, 4);
    Arrow& arrow = *trail->boxConfig()->arrow;
    EXPECT_FALSE(arrow.isVisible);
    EXPECT_FALSE(arrow.mPulsating);

    push(R);
    trail->rebuildBoxTrail();
    EXPECT_TRUE(arrow.mPulsating);
    const float fullAlpha = arrow.graphic->color.w;
    const Vector2 fullScale = arrow.mMaxScale;

    // Each still turn takes one step of alpha and scale off.
    for (int turn = 1; turn <= 2; ++turn) {
        push(S);
        trail->rebuildBoxTrail();
        EXPECT_TRUE(arrow.mFading);
        EXPECT_FALSE(arrow.mPulsating);
        EXPECT_FLOAT_EQ(arrow.graphic->color.w, fullAlpha - static_cast<float>(turn) * arrow.mAlphaStep);
        EXPECT_FLOAT_EQ(arrow.graphic->scale.x, fullScale.x - static_cast<float>(turn) * arrow.mScaleStep.x);
    }
    // Time running back gives them back; at full size it pulses again.
    history.popBack();
    trail->rebuildBoxTrail();
    EXPECT_FLOAT_EQ(arrow.graphic->scale.x, fullScale.x - arrow.mScaleStep.x);
    EXPECT_FALSE(arrow.mPulsating);
    history.popBack();
    trail->rebuildBoxTrail();
    EXPECT_FLOAT_EQ(arrow.graphic->scale.x, fullScale.x);
    EXPECT_TRUE(arrow.mPulsating);
}

TEST_F(SceneryLevel, ZeroFadeStepsFromDataGiveFiniteSteps) {
    scenerytest::loadSceneryGlobals({{"Trail_ArrowEmpHisDis_Step", "0"}});
    Arrow arrow;
    BoxTrailConfig config = BoxTrailConfig::fromGlobals();
    arrow.setup(config);
    EXPECT_TRUE(std::isfinite(arrow.mAlphaStep));
    EXPECT_TRUE(std::isfinite(arrow.mScaleStep.x));
    EXPECT_FLOAT_EQ(arrow.mAlphaStep, arrow.mMaxAlpha - arrow.mMinAlpha);
}

TEST_F(SceneryLevel, PulseWithoutSpeedHoldsTheScale) {
    Arrow arrow;
    GridEntity box;
    arrow.setup(BoxTrailConfig::fromGlobals());
    arrow.mTarget = &box;
    arrow.mPulseSpeed = 0;
    arrow.place(Vector2(-100.0f, 0.0f), R);
    arrow.mPulsating = true;
    const Vector2 before = arrow.graphic->scale;
    frames(1);
    arrow.update();
    EXPECT_EQ(arrow.graphic->scale, before);
    // Placing again resets the angle first: a push up after a push up stays a quarter turn.
    arrow.place(Vector2(), U);
    arrow.place(Vector2(), U);
    EXPECT_FLOAT_EQ(dynamic_cast<Sprite*>(arrow.graphic)->angle, 1.57079633f);
}

// Plate rings: one per turn since the first stepped one, the newest smallest and most opaque;
// back before the first stepped turn none is shown.
TEST_F(TrailLevel, PlateRingsGrowWithTheTurnsSinceTheFirstStep) {
    startMap(kMap);
    owner = testkit::placeAt(*level, level->grid, 2, 4, new GridEntity());
    history.configure(RecordStep, sizeof(StepRecord));
    trail = new TrailSystem();
    trail->setupForPlate("PressurePlateVFX_SS", Vector4(1, 1, 1, 1), Vector4(0, 1, 1, 1), Vector2(30, 24),
                         Vector2(15, 15), owner->position, Vector2(-3, 16), Vector2(-3, 5), 5.0f, owner, level,
                         &history);
    level->mEntitiesToAdd.push_back(trail);
    frames(1);
    for (bool stepped : {false, true, false, false})
        static_cast<StepRecord*>(history.push())->isStepped = stepped;
    trail->rebuildPlateTrail();
    EXPECT_EQ(trail->mLeadingCount, 1);
    ASSERT_EQ(trail->mPiecesUsed, 3);
    const Graphic& oldest = *trail->mPieces[0]->graphic;
    const Graphic& newest = *trail->mPieces[2]->graphic;
    EXPECT_EQ(oldest.scale, Vector2(30 + 15 * 3, 24 + 15 * 3));
    EXPECT_EQ(newest.scale, Vector2(30 + 15, 24 + 15));
    EXPECT_LT(oldest.color.w, newest.color.w);
    EXPECT_EQ(oldest.color.y, 1.0f);  // the stepped turn's colour
    EXPECT_EQ(newest.position, owner->position + Vector2(-3, 16));

    while (history.size() > 1)
        history.popBack();
    trail->rebuildPlateTrail();
    for (Trail* piece : trail->mPieces)
        EXPECT_FALSE(piece->isVisible);
}

// A real box with its trail: pushes lay the path; a restart deletes the pieces, and no cell of
// the grid may still list one (walking over the trail's cells then read freed memory). The
// restart frees the pieces before the new level is built, so the new entities may take their
// addresses: every cell entry must be a live entity of the level, not merely an address that
// differs from the old pieces'.
TEST_F(SceneryLevel, RestartAfterPushesLeavesNoPieceInAnyCell) {
    startMap("......\n"
             "PB....\n"
             "......");
    Box* box = all<Box>().front();
    auto* trail = new TrailSystem();
    trail->setupForBox(box, level, box->mEntityBuffer);
    level->mEntitiesToAdd.push_back(trail);
    frames(1);
    play("RRR");
    ASSERT_EQ(trail->mPiecesUsed, 3);

    level->restartLevel();
    frames(30);
    delete trail;
    std::set<const Entity*> live(level->mEntities.begin(), level->mEntities.end());
    live.insert(level->mEntitiesToAdd.begin(), level->mEntitiesToAdd.end());
    for (const auto& column : level->grid.cells)
        for (const auto& cell : column)
            for (const Entity* entity : cell)
                EXPECT_EQ(live.count(entity), 1u);
    play("RRR");
    EXPECT_EQ(player().gridPos, Vector2(3, 1));
}

// The trail as the rebuild from the box's whole history lays it (how the trail was made before
// it kept itself up to date): the pieces newest push first, the still turns, the arrow's cell.
struct WholeHistoryTrail {
    std::vector<Piece> pieces;
    std::uint32_t idleTurns = 0;
    Vector2 arrowCell;
};

Vector2 pastPortals(GridScene& level, Vector2 cell, Vector2 direction) {
    std::vector<const Portal*> passed;
    for (;;) {
        const Portal* through = nullptr;
        for (Entity* entity : level.grid.getEntitiesAt(cell))
            if (auto* portal = dynamic_cast<Portal*>(entity);
                portal && portal->mPartner && hasTag("Portal", portal->tags)) {
                through = portal;
                break;
            }
        if (!through || std::find(passed.begin(), passed.end(), through) != passed.end())
            return cell;
        passed.push_back(through);
        cell = through->mPartner->gridPos + direction;
    }
}

int wholeHistoryShape(Vector2 direction, const Vector2* older) {
    if (!older)
        return direction == R ? 0 : 1;
    if (*older == R)
        return direction == R ? 2 : 3;
    return direction == R ? 4 : 5;
}

WholeHistoryTrail wholeHistoryTrail(GridScene& level, const Box& box) {
    WholeHistoryTrail made;
    std::vector<Vector2> moves;
    for (const BufferRecord* record : box.mEntityBuffer->records()) {
        const Vector2 d = static_cast<const MoveRecord*>(record)->direction;
        if (d == S)
            made.idleTurns += moves.empty() ? 0u : 1u;
        else
            moves.push_back(d);
    }
    Vector2 cell = box.gridPos;
    for (std::size_t i = moves.size(); i-- > 0;) {
        cell = pastPortals(level, cell + moves[i], moves[i]);
        made.pieces.push_back({cell, wholeHistoryShape(moves[i], i > 0 ? &moves[i - 1] : nullptr)});
        if (i + 1 == moves.size())
            made.arrowCell = cell;
    }
    return made;
}

// Random moves and undos over boxes, holes and portals: after every one each box's trail shows
// what the rebuild from its whole history showed.
TEST_F(SceneryLevel, TrailsKeptUpToDateMatchTheRebuildFromTheWholeHistory) {
    startMap("..........\n"
             ".B..B.O...\n"
             "P..B..1.B.\n"
             "..B..O..B.\n"
             ".1..BB..O.\n"
             "......X...");
    std::mt19937 random(20240611u);
    const char letters[] = "RRLLUUDDZ";
    int shown = 0;
    for (int turn = 0; turn < 6000; ++turn) {
        const char letter = letters[random() % (sizeof(letters) - 1)];
        step(letter);
        for (Box* box : all<Box>()) {
            ASSERT_NE(box->mTrail, nullptr);
            const TrailSystem& trail = *box->mTrail;
            const WholeHistoryTrail expected = wholeHistoryTrail(*level, *box);
            const std::size_t count = expected.pieces.size();
            ASSERT_GE(trail.mPieces.size(), count) << "turn " << turn;
            for (std::size_t i = 0; i < count; ++i) {
                const auto& piece = static_cast<const BoxTrail&>(*trail.mPieces[count - 1 - i]);
                const Vector2 cell = expected.pieces[i].cell;
                ASSERT_EQ(piece.gridPos, cell) << "turn " << turn << " piece " << i;
                ASSERT_EQ(piece.mShape, expected.pieces[i].shape) << "turn " << turn << " piece " << i;
                ASSERT_TRUE(piece.isVisible) << "turn " << turn;
                ASSERT_EQ(piece.graphic->position, level->grid.cellToWorld(static_cast<std::uint32_t>(cell.x),
                                                                           static_cast<std::uint32_t>(cell.y)));
                const auto here = level->getEntitiesAt(cell);
                ASSERT_EQ(std::count(here.begin(), here.end(), &piece), 1) << "turn " << turn << " piece " << i;
            }
            for (std::size_t i = count; i < trail.mPieces.size(); ++i)
                ASSERT_FALSE(trail.mPieces[i]->isVisible) << "turn " << turn;
            ASSERT_EQ(trail.boxConfig()->idleTurns, expected.idleTurns) << "turn " << turn;
            if (count > 0) {
                ASSERT_EQ(trail.boxConfig()->arrow->gridPos, expected.arrowCell) << "turn " << turn;
            }
            shown += static_cast<int>(count);
        }
    }
    // The walk pushed boxes about, not only past them.
    EXPECT_GT(shown, 2000);
}

// Found by the tunables fuzzer: a ring sheet of two billion columns made as many animations,
// and the box never finished starting.
TEST_F(SceneryLevel, ARingSheetBeyondAnySheetShowsNoFramesAndTheBoxStarts) {
    scenerytest::loadSceneryGlobals({{"Trail_BoxRingSprite_Col", "2147483647"}});
    startMap("PB..");
    ASSERT_EQ(level->mTrails.size(), 1u);
    auto* trail = dynamic_cast<TrailSystem*>(level->mTrails.front());
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail->boxConfig(), nullptr);
    EXPECT_EQ(trail->boxConfig()->ringFrameCount, 0);
    play("RR");
    EXPECT_EQ(player().gridPos, Vector2(2, 0));
}

} // namespace

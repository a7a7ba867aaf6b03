// The level's hint pages and the level-complete menu: pages by level number, page turning,
// the moves against the par, the best-moves flag and a second completion after a restart.
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelComplete.h"
#include "gameplay/level/LevelHud.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "kit/LevelKit.h"
#include "scene/GameUIButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The plain tests call LevelHud and LevelComplete directly, without starting a level, and compare
// the page state or the result of a static helper. The LevelCompleteFlow tests start a small map
// through the fixture and drive the completion menu on it. Two of them build a menu of their own,
// so they call load, start, show and stop by hand and feed it keys or an announced animation end.
// The pointer test takes the level's own menu instead and lets frames run it. The best-moves flag
// is kept in engine.mUserData, not in the menu, so it outlasts a restart.
TEST(HintPages, ByLevelNumber) {
    struct Case {
        std::int32_t level;
        std::size_t pages;
        std::string newest;
        std::string counter;
        bool previousArrow, noHints;
    };
    // Each page from the level that first has what it teaches; the newest shows first.
    const Case cases[] = {
        {1, 1, "first_hint", "1 / 1", false, false},     {2, 2, "third_hint", "2 / 2", true, false},
        {3, 3, "fourth_hint", "3 / 3", true, false},     {5, 5, "seventh_hint", "5 / 5", true, false},
        {6, 6, "second_hint", "6 / 6", true, false},     {8, 7, "sixth_hint", "7 / 7", true, false},
        {9, 8, "ninth_hint", "8 / 8", true, false},      {27, 8, "ninth_hint", "8 / 8", true, false},
        {0, 1, "Menu_EmptyIcon", "1 / 1", false, true},  {28, 1, "Menu_EmptyIcon", "1 / 1", false, true},
    };
    for (const Case& c : cases) {
        LevelHud hud;
        hud.setPages(c.level);
        // Stops the test on a wrong count, because the next line indexes mPageKeys unchecked.
        ASSERT_EQ(hud.mPageKeys.size(), c.pages) << c.level;
        EXPECT_EQ(hud.mPageKeys[static_cast<std::size_t>(hud.mHintPageIndex)], c.newest) << c.level;
        EXPECT_EQ(hud.mCounterText, c.counter) << c.level;
        EXPECT_EQ(hud.mShowPreviousHint, c.previousArrow) << c.level;
        // The page shown first is the last one, so there is nothing to turn forward to in any row.
        EXPECT_FALSE(hud.mShowNextHint) << c.level;
        EXPECT_EQ(hud.mNoHints, c.noHints) << c.level;
    }
    // A leading zero doesn't make the name octal. A name without a number gives 0, which the table
    // above maps to the empty page.
    EXPECT_EQ(LevelHud::levelNumber("012"), 12);
    EXPECT_EQ(LevelHud::levelNumber("end"), 0);
}

// With four pages the index runs 3, 3, 2, 1, 0, 0, 1: a turn past either end leaves it where it
// is, and the arrow for that direction is hidden there.
TEST(HintPages, TurningStopsAtTheEnds) {
    LevelHud hud;
    hud.setPages(4);
    hud.nextHintPage();  // already on 4 / 4
    EXPECT_EQ(hud.mCounterText, "4 / 4");
    hud.previousHintPage();
    EXPECT_TRUE(hud.mShowNextHint);
    hud.previousHintPage();
    hud.previousHintPage();
    EXPECT_EQ(hud.mCounterText, "1 / 4");
    EXPECT_FALSE(hud.mShowPreviousHint);
    EXPECT_TRUE(hud.mShowNextHint);
    hud.previousHintPage();
    EXPECT_EQ(hud.mHintPageIndex, 0);
    hud.nextHintPage();
    EXPECT_EQ(hud.mCounterText, "2 / 4");
    EXPECT_TRUE(hud.mShowPreviousHint);
}

TEST(HudIcons, FollowTheInputDevice) {
    EXPECT_EQ(LevelHud::iconImages(false).front(), "assets/sprites/GameUI_Hint.png");
    EXPECT_EQ(LevelHud::iconImages(true).back(), "assets/sprites/GameUI_Undo2.png");
    EXPECT_STREQ(LevelHud::undoPrompt(true), "Press B to undo.");
    EXPECT_STREQ(LevelHud::undoPrompt(false), "Tap Z to undo.");
}

// The par is text and is printed as it stands, while the comparison needs its number: 12 moves
// against "12" are still within par, 13 are not, and 3 moves against "ten" or an empty par count
// as over.
TEST(LevelPar, MovesAgainstThePar) {
    struct Case {
        std::int32_t moves;
        const char* par;
        const char* text;
        bool within;
    };
    const Case cases[] = {
        {12, "12", "Moves taken: 12/12", true},
        {13, "12", "Moves taken: 13/12", false},
        {0, "0", "Moves taken: 0/0", true},
        {3, "0", "Moves taken: 3/0", false},
        // A par that is not a number used to end the level with an exception.
        {3, "ten", "Moves taken: 3/ten", false},
        {3, "", "Moves taken: 3/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelComplete::movesText(c.moves, c.par), c.text);
        EXPECT_EQ(LevelComplete::isWithinPar(c.moves, c.par), c.within) << c.par;
    }
}

class LevelCompleteFlow : public testkit::LevelFixture {
protected:
    // Must stay above appData, whose initializer calls saveDir.path(): members are built in
    // declaration order and destroyed in reverse.
    testkit::TempDir saveDir;
    testkit::ScopedEnv appData{"APPDATA", saveDir.path()};
};

TEST_F(LevelCompleteFlow, SecondCompletionAfterRestartAnimatesAgain) {
    startMap("#####\n#P..#\n#####\n");
    level->mName = "unpar";  // no par: "0"
    LevelComplete menu(*level);
    menu.load();
    menu.start();
    engine.mUserData.load();
    engine.mUserData.recordLevel("unpar");
    // Starts the flag from a known false, so the true seen later can only come from the completion
    // within par.
    engine.mUserData.setBestMoves("unpar", false);

    // Plays one completion: sets the move count, shows the menu and announces the end of the
    // window's animation itself, so no frames have to pass. A failed ASSERT in here leaves only
    // the lambda, not the test.
    auto finish = [&](std::int32_t moves) {
        level->mPlayer->mMoveCount = moves;
        menu.show("next");
        ASSERT_TRUE(menu.isShown());
        Event opened(EventAnimationEnded);
        opened.animationEnded.wrapped = 0;
        ASSERT_NE(menu.mLevelCompleteWindow.graphic, nullptr);
        menu.mLevelCompleteWindow.graphic->announce(opened);
    };
    finish(2);
    EXPECT_TRUE(menu.mFailureShown);
    EXPECT_FALSE(level->mPlayer->mInputEnabled);
    EXPECT_FALSE(engine.mUserData.getBestMoves("unpar"));
    EXPECT_EQ(static_cast<GameUIText*>(menu.mLevelCompleteWindow.mTexts.front())->text(), "Moves taken: 2/0");

    // This menu is a local one beside level->mLevelComplete, so the test tells it of the restart
    // itself.
    menu.onRestarted();
    level->restartLevel();
    frames(2);
    EXPECT_FALSE(menu.isShown());
    // 0 moves against the par "0" are within it, as 0 is not more than 0.
    finish(0);
    EXPECT_FALSE(menu.mFailureShown) << "within par this time: victory";
    EXPECT_TRUE(engine.mUserData.getBestMoves("unpar"));
    finish(5);  // over par later: the flag stays
    EXPECT_TRUE(menu.mFailureShown);
    EXPECT_TRUE(engine.mUserData.getBestMoves("unpar"));
    menu.stop();
}

TEST_F(LevelCompleteFlow, KeyboardMovesAlongTheButtons) {
    startMap("#####\n#P..#\n#####\n");
    LevelComplete menu(*level);
    menu.load();
    menu.start();
    menu.show("");
    menu.update();  // binds page 0
    struct Key {
        int code;
        std::int32_t selection;
    };
    // The rows are one path, not separate cases, as each press starts from the selection the last
    // one left: code 39 leads to 0 at first, from 2 to 3, and from 3 to 1.
    const Key keys[] = {{39, 0}, {40, 2}, {39, 3}, {39, 1}, {37, 3}, {38, 0}};
    for (const Key& key : keys) {
        menu.onKey(key.code, KeyPressed);
        EXPECT_EQ(*menu.mSelection, key.selection) << key.code;
    }
    menu.stop();
}

// The confirmation dialogs ignored the pointer: a click on the word "No" or on its icon
// closes the dialog, a click on "Yes" answers it.
TEST_F(LevelCompleteFlow, ConfirmationButtonsAnswerThePointer) {
    // The dialog's size as shipped (other tests here run without it: set back at the end).
    const auto setSize = [this](const char* width, const char* height) {
        // The sizes go through a saved file and loadGlobalData, so the menu finds them in the
        // global data like any other value.
        DataElement root;
        for (const auto& [key, value] : {std::pair{"PauseMenu_QuitMenu_Width", width},
                                         std::pair{"PauseMenu_QuitMenu_Height", height}}) {
            DataElement* entry = root.createChild();
            entry->name = key;
            entry->setParam("value", value);
        }
        ASSERT_TRUE(root.saveFile(saveDir.file("sizes.arc"), false));
        ASSERT_TRUE(loadGlobalData(saveDir.file("sizes.arc")));
    };
    // Comes before startMap, so the sizes are already in place when the level and its menu are set
    // up.
    setSize("320", "160");
    startMap("#####\n#P..#\n#####\n");
    LevelComplete& menu = level->mLevelComplete;
    menu.show("");
    frames(2);
    auto openQuit = [&] {
        // Opens the dialog by activating the quit button directly, which leaves the pointer to be
        // tested on the dialog's own buttons alone.
        for (GameUIObject* button : menu.mLevelCompleteWindow.mObjects)
            if (static_cast<GameUIButton*>(button)->mId == 22)  // quit
                button->activate();
        frames(2);
        ASSERT_TRUE(menu.mQuitWindow.visible);
    };
    // Pointing, pressing and releasing each get a frame of their own, so the game meets them as
    // separate steps of one click.
    auto click = [&](Vector2 at) {
        pointAt(at);
        frames(1);
        pressButton();
        frames(1);
        releaseButton();
        frames(2);
    };
    // The casts below rely on exactly two objects in this order: "No" first, then "Yes".
    ASSERT_EQ(menu.mQuitWindow.mObjects.size(), 2u);
    auto* no = static_cast<GameUIButton*>(menu.mQuitWindow.mObjects[0]);
    auto* yes = static_cast<GameUIButton*>(menu.mQuitWindow.mObjects[1]);
    // The label sits at mLabelOffset from the button's position and the icon at the position
    // itself. Each click closes the dialog, so each pass opens it again.
    for (Vector2 at : {no->position + no->mLabelOffset, no->position}) {
        openQuit();
        click(at);
        EXPECT_FALSE(menu.mQuitWindow.visible) << at.x;
        EXPECT_FALSE(engine.mQuit);
    }
    openQuit();
    click(yes->position + yes->mLabelOffset);
    EXPECT_TRUE(engine.mQuit);
    setSize("0", "0");
}

} // namespace

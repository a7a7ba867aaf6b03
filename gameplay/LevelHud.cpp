/*
 * Turns a level name into a number, the number into a list of hint page keys, and keeps the place
 * in that list. setPages comes first and fills the list; the two page-turning methods then move
 * the shared index by one and keep the arrows and counter text in step with it. The icon and
 * prompt helpers depend only on the gamepad flag.
 */
#include "gameplay/LevelHud.h"

#include <charconv>

std::vector<std::string> LevelHud::hintPageKeys(std::int32_t levelNumber) {
    static const char* const keys[] = {"first_hint", "second_hint", "third_hint", "fourth_hint",
                                       "fifth_hint", "sixth_hint",  "seventh_hint"};
    std::size_t count = 0;
    if (levelNumber >= 3 && levelNumber <= 7)
        count = 1;
    else if (levelNumber >= 8 && levelNumber <= 9)
        count = 2;
    else if (levelNumber >= 10 && levelNumber <= 11)
        count = 3;
    else if (levelNumber >= 12 && levelNumber <= 13)
        count = 4;
    else if (levelNumber == 14)
        count = 5;
    else if (levelNumber == 15)
        count = 6;
    else if (levelNumber >= 16 && levelNumber <= 27)
        count = 7;
    // Levels outside 3 to 27 get one placeholder page, so the list is never empty.
    if (count == 0)
        return {"Menu_EmptyIcon"};
    std::vector<std::string> pages(keys, keys + count);
    // Levels 21 to 27 show the ninth hint as their eighth page.
    if (levelNumber >= 21)
        pages.emplace_back("ninth_hint");
    return pages;
}

std::int32_t LevelHud::levelNumber(const std::string& levelName) {
    std::int32_t number = 0;
    const char* end = levelName.data() + levelName.size();
    const auto [last, error] = std::from_chars(levelName.data(), end, number);
    // Parsing stops at the first non-digit, so "12b" gives 12; a number too large for 32 bits
    // gives 0.
    return error == std::errc() ? number : 0;
}

std::vector<std::string> LevelHud::iconImages(bool gamepad) {
    const char* suffix = gamepad ? "2.png" : ".png";
    std::vector<std::string> images;
    for (const char* name : {"Hint", "Pause", "Restart", "Undo"})
        images.push_back(std::string("assets/sprites/GameUI_") + name + suffix);
    return images;
}

const char* LevelHud::undoPrompt(bool gamepad) {
    return gamepad ? "Press B to undo." : "Tap Z to undo.";
}

void LevelHud::setPages(std::int32_t number) {
    mPageKeys = hintPageKeys(number);
    mNoHints = number == 1 || number == 2;
    // Level 21 has eight pages, so it opens at index 7 with "8 / 8".
    mHintPageIndex = static_cast<std::int32_t>(mPageKeys.size()) - 1;
    mShowNextHint = false;
    mShowPreviousHint = mPageKeys.size() > 1;
    mCounterText = "1 / 1";
    if (mPageKeys.size() > 1)
        refreshCounter();
}

void LevelHud::refreshCounter() {
    mCounterText = std::to_string(mHintPageIndex + 1) + " / " + std::to_string(mPageKeys.size());
}

void LevelHud::nextHintPage() {
    // Before setPages the list is empty; taking 0 as the last index makes the call return at once.
    const std::int32_t last = mPageKeys.empty() ? 0 : static_cast<std::int32_t>(mPageKeys.size()) - 1;
    if (mHintPageIndex == last)
        return;
    if (mHintPageIndex == 0)
        mShowPreviousHint = true;
    ++mHintPageIndex;
    refreshCounter();
    if (mHintPageIndex == last)
        mShowNextHint = false;
}

void LevelHud::previousHintPage() {
    if (mHintPageIndex == 0)
        return;
    const std::int32_t last = static_cast<std::int32_t>(mPageKeys.size()) - 1;
    // Tested before the index moves, since leaving the last page is what brings the next arrow
    // back.
    if (mHintPageIndex == last)
        mShowNextHint = true;
    --mHintPageIndex;
    refreshCounter();
    if (mHintPageIndex == 0)
        mShowPreviousHint = false;
}

// The level's hint window pages: which hint pictures a level shows (by its number), the page
// shown, the arrows and the page counter. The level scene holds one beside its HUD icons and
// calls its page turning from its keys and arrow buttons.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class LevelHud {
public:
    // The GlobalData keys of the level's hint pictures, first to newest.
    static std::vector<std::string> hintPageKeys(std::int32_t levelNumber);
    // The level number from its name ("004" is 4); 0 when the name is not a number.
    static std::int32_t levelNumber(const std::string& levelName);
    // The four icon images for the keyboard or the gamepad, in the order hint, pause, restart, undo.
    static std::vector<std::string> iconImages(bool gamepad);
    // "Press B to undo." with a gamepad, "Tap Z to undo." without.
    static const char* undoPrompt(bool gamepad);

    // Opens on the newest page; arrows and counter as the page count says.
    void setPages(std::int32_t levelNumber);
    void nextHintPage();
    void previousHintPage();

    std::vector<std::string> mPageKeys;
    std::int32_t mHintPageIndex = 0;
    bool mShowNextHint = false;
    bool mShowPreviousHint = false;
    std::string mCounterText = "1 / 1";
    bool mNoHints = false;            // "No hints available." shows (levels 1 and 2)

private:
    void refreshCounter();
};

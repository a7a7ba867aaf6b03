// Files named by the tunables stay in the game folder: a picture, a font or a sound named by an
// absolute path or through ".." is refused in one line and left unloaded, and the game goes on;
// every shipped screen and level, built from the shipped tunables, names none such.
#include "MenuFixture.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "gameplay/level/GridScene.h"
#include "graphics/FontTexture.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "menus/MainMenu.h"
#include "menus/PauseScene.h"
#include "menus/SplashScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t linesHolding(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        count += 1;
    return count;
}

// The front end made with some file names of the tunables pointing out of the game folder, at
// files that exist there.
class NamesOutsideTheGameFolder : public menutest::WindowedMenuFixture {
protected:
    void beforeFrontEnd() override {
        const std::string shipped = std::string(FERNWICK_GAME_DIR) + "/assets/";
        // From the game folder up and back into it: the file is found, the name still leaves.
        const std::string upAndBack =
            "../" + std::filesystem::path(folder.path()).filename().string() + "/assets/sprites/ui/Splash_Makers.png";
        testkit::loadShippedGlobals("menus.txt", {{"SplashScreen_Logo1", shipped + "sprites/ui/Splash_Fernwick.png"},
                                                  {"SplashScreen_Logo2", upAndBack}});
        testkit::loadShippedGlobals("engine.txt", {{"MainMenu_Press", shipped + "sound/MenuSounds/Button_Pressed.wav"}});
        DataElement font;
        font.name = "Font_Menu";
        font.setParam("value", shipped + "fonts/DejaVuSans.ttf");
        ASSERT_TRUE(font.saveFile(folder.file("font.arc"), false));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(loadGlobalData("font.arc"));
    }
};

TEST_F(NamesOutsideTheGameFolder, ArePicturesSoundsAndFontsNeverOpened) {
    frames(3);
    ASSERT_EQ(engine.mCurrentScene, engine.mSplashScreen);
    EXPECT_FALSE(splash().mLogo1Texture->loaded);
    switchTo(engine.mMainMenu);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(splash().mLogo1Texture->filename, "");
    EXPECT_EQ(splash().mLogo2Texture->filename, "");
    EXPECT_EQ(menu().mPressSound->mFile, "");
    auto* levelName = dynamic_cast<FontTexture*>(pause().mLevelNameSprite->texture.get());
    ASSERT_NE(levelName, nullptr);
    EXPECT_EQ(levelName->filename, "");
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu) << "the game goes on";
    // One line for each name, however many screens ask for it.
    for (const char* key : {"SplashScreen_Logo1", "SplashScreen_Logo2", "MainMenu_Press", "Font_Menu"})
        EXPECT_EQ(linesHolding(said, "GlobalData " + std::string(key) + " \""), 1u) << key << "\n" << said;
    EXPECT_EQ(linesHolding(said, "refused: it is not a file inside the game folder\n"), 4u) << said;
    EXPECT_EQ(linesHolding(said, "Texture loading failed"), 0u) << said;
    EXPECT_EQ(linesHolding(said, "TTF_OpenFont"), 0u) << said;
}

// The shipped tunables, screens and levels as they are: not one name refused.
class ShippedNames : public menutest::WindowedMenuFixture {
protected:
    void beforeFrontEnd() override { testing::internal::CaptureStdout(); }
};

TEST_F(ShippedNames, EveryScreenAndLevelLoadsWithoutARefusal) {
    for (Scene* screen : {engine.mMainMenu, engine.mOverworld, engine.mTouchCalibrationScene})
        switchTo(screen);
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator("assets/data/levels"))
        if (entry.path().extension() == ".arc")
            levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    ASSERT_GE(levels.size(), 27u);
    for (const std::string& name : levels) {
        DataElement document;
        ASSERT_TRUE(document.loadFile("assets/data/levels/" + name + ".arc", true)) << name;
        ASSERT_FALSE(document.children.empty()) << name;
        std::unique_ptr<GridScene> built(dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front())));
        ASSERT_NE(built, nullptr) << name;
        built->mName = name;
        built->load();
        switchTo(built.get());
        frames(3);
        engine.mNextScene = nullptr;
        frames(1);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("refused"), std::string::npos) << said;
}

} // namespace

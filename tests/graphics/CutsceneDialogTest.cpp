// The opening cutscene of level 002 drawn in a real window: each line of its dialog keeps a
// texture of its own (through one shared texture both lines were rendered and uploaded again
// in every frame).
#include "GraphicsFixture.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "gameplay/CutsceneObject.h"
#include "gameplay/GridScene.h"
#include "graphics/FontTexture.h"
#include "kit/TestKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace gfxtest {
namespace {

class CutsceneDialog : public GraphicsTest {
protected:
    void TearDown() override {
        if (level) {
            engine.mNextScene = nullptr;
            engine.runFrame();
            level.reset();
        }
        closeAudioSystem();
        resetGlobalData();
        GraphicsTest::TearDown();
    }
    void frames(int count) {
        engine.mDeltaTime = 1.0 / 60.0;
        for (int i = 0; i < count; ++i)
            engine.runFrame();
    }
    std::unique_ptr<GridScene> level;
};

TEST_F(CutsceneDialog, EachLineKeepsItsOwnRenderedText) {
    if (!opened)
        return;
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    createAudioSystem();
    DataElement document;
    ASSERT_TRUE(document.loadFile("assets/data/levels/002.arc", true));
    ASSERT_FALSE(document.children.empty());
    level.reset(dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front())));
    ASSERT_NE(level, nullptr);
    level->mName = "002";
    level->load();
    engine.mNextScene = level.get();
    CutsceneObject* cutscene = nullptr;
    for (Entity* entity : level->mEntities)
        if (auto* found = dynamic_cast<CutsceneObject*>(entity))
            cutscene = found;
    ASSERT_NE(cutscene, nullptr);
    for (int i = 0; i < 600 && !cutscene->mTypewriter; ++i)
        frames(1);
    ASSERT_TRUE(cutscene->mTypewriter) << "the dialog never started";
    testkit::pressKey(vk::Space);  // the whole text at once
    frames(1);
    testkit::releaseKey(vk::Space);
    frames(3);
    const std::size_t newline = cutscene->mShownText.find('\n');
    ASSERT_NE(newline, std::string::npos) << cutscene->mShownText;
    ASSERT_EQ(cutscene->mMoreLineFonts.size(), 1u);
    EXPECT_EQ(cutscene->mFont->text, cutscene->mShownText.substr(0, newline));
    EXPECT_EQ(cutscene->mMoreLineFonts[0]->text, cutscene->mShownText.substr(newline + 1));
}

} // namespace
} // namespace gfxtest

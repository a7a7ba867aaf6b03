// The opening cutscene of level 002 drawn in a real window: each line of its dialog keeps a
// texture of its own (through one shared texture both lines were rendered and uploaded again
// in every frame).
#include "GraphicsFixture.h"

#include "core/Engine.h"
#include "gameplay/scenery/CutsceneObject.h"
#include "graphics/FontTexture.h"
#include "kit/TestKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>


namespace gfxtest {
namespace {

using CutsceneDialog = LevelWindowTest;

TEST_F(CutsceneDialog, EachLineKeepsItsOwnRenderedText) {
    if (!opened)
        return;
    openLevel("002");
    if (HasFatalFailure())
        return;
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

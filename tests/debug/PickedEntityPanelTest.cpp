// The inspector panels: Ctrl+click picks the entity under the pointer, the property panel shows
// its properties (at the pick, or live), the history panel its records; a scene switch or the
// entity leaving clears them, and nothing is printed of an entity that is gone.
#include "DebugKit.h"

#include "core/Input.h"
#include "scene/AABB.h"
#include "scene/BufferList.h"

#include <gtest/gtest.h>

namespace {

// An entity with a box mask of 40 x 40 around `at`.
Entity* pickable(Vector2 at) {
    auto* entity = new Entity();
    entity->position = at;
    auto* box = new AABB(entity, Vector2());
    // Width and height run from the centre to the edge: with 20 each and a centre of (100, 50),
    // the mask spans x 80 to 120 and y 30 to 70.
    box->width = 20;
    box->height = 20;
    entity->collisionMask = box;
    // Comes after the position and both sizes are set, so the bounds are worked out from the final
    // values.
    box->updateBounds();
    return entity;
}

class InspectorPanelTest : public debugtest::ConsoleScene {
protected:
    void SetUp() override {
        debugtest::ConsoleScene::SetUp();
        entity = pickable(Vector2(100.0f, 50.0f));
        scene.addEntity(entity);
        enter(scene);
        chord('Q');
    }
    void TearDown() override {
        debugtest::ConsoleScene::TearDown();
        // Null means the test has deleted the entity itself. Otherwise it leaves the scene before
        // it is freed, as the scene outlives this method and would still list it.
        if (entity) {
            scene.removeEntity(entity);
            delete entity;
        }
    }
    // Control goes down a frame before the button, so the click is handled with the key already
    // held, and it comes up only after the frame that follows the click.
    void ctrlClickAt(Vector2 at) {
        pointAt(at);
        testkit::pressKey(vk::Control);
        frame();
        pressButton();
        releaseButton();
        frame();
        testkit::releaseKey(vk::Control);
        frame();
    }
    PropertyPanel& properties() { return console().mPropertyPanel; }
    BufferPanel& history() { return console().mBufferPanel; }

    Scene scene;
    Entity* entity = nullptr;
};

TEST_F(InspectorPanelTest, CtrlClickShowsTheEntityInBothPanels) {
    EXPECT_EQ(properties().shownText(), "No property selected");
    EXPECT_EQ(history().shownText(), "No bufferList selected");
    ctrlClickAt(Vector2(105.0f, 45.0f));
    EXPECT_EQ(properties().mPicked, entity);
    EXPECT_NE(properties().shownText().find("===class Entity==="), std::string::npos);
    // This text differs from the one for no pick: the entity is picked but has no mEntityBuffer to
    // show.
    EXPECT_EQ(history().shownText(), "No bufferList available\n");
    ctrlClickAt(Vector2(-300.0f, -100.0f));  // nothing there
    EXPECT_EQ(properties().shownText(), "No property selected");
}

TEST_F(InspectorPanelTest, WithoutLiveUpdateThePropertiesStayAsPickedUntilCtrlC) {
    ctrlClickAt(Vector2(100.0f, 50.0f));
    // Kept as a copy, so the panel can be compared with it after the entity has moved from x 100
    // to x 123.
    const std::string picked = properties().shownText();
    entity->position = Vector2(123.0f, 50.0f);
    frame();
    EXPECT_EQ(properties().shownText(), picked);
    chord('C');
    frame();
    EXPECT_NE(properties().shownText(), picked);
    EXPECT_NE(properties().shownText().find("123"), std::string::npos);
}

TEST_F(InspectorPanelTest, TheHistoryPanelFollowsTheRecordsLive) {
    entity->mEntityBuffer = new BufferList();
    entity->mEntityBuffer->configure(RecordPosition, 16);
    ctrlClickAt(Vector2(100.0f, 50.0f));
    // Read after the pick but before the push, so the later change in the text comes from the new
    // record, without a second click or chord('C').
    const std::string empty = history().shownText();
    entity->mEntityBuffer->push();
    frame();
    EXPECT_NE(history().shownText(), empty);
}

TEST_F(InspectorPanelTest, PropertyDumpsReachTheRealOutputButNotThePages) {
    // The output may already hold text from the set-up; a search from this offset finds just what
    // was printed since.
    const std::size_t before = tools->realOutput().size();
    ctrlClickAt(Vector2(100.0f, 50.0f));
    EXPECT_NE(tools->realOutput().find("===class Entity===", before), std::string::npos);
    frame();
    EXPECT_EQ(console().mBuffer.find("===class Entity==="), std::string::npos);
    for (const std::string& page : console().mPages)
        EXPECT_EQ(page.find("===class Entity==="), std::string::npos);
}

TEST_F(InspectorPanelTest, AnEntityThatIsDeletedIsDroppedNotPrinted) {
    chord('C');  // live: every frame prints the picked entity again
    ctrlClickAt(Vector2(100.0f, 50.0f));
    // Without a pick the checks below would pass on panels that never held the entity.
    ASSERT_EQ(properties().mPicked, entity);
    scene.removeEntity(entity);
    delete entity;
    // Keeps TearDown from deleting it a second time.
    entity = nullptr;
    frame();  // under AddressSanitizer a print of the deleted entity fails here
    EXPECT_EQ(properties().mPicked, nullptr);
    EXPECT_EQ(history().mPicked, nullptr);
    EXPECT_EQ(properties().shownText(), "No property selected");
    EXPECT_EQ(history().shownText(), "No bufferList selected");
}

TEST_F(InspectorPanelTest, PickedWhileOffAndShownWhenTurnedOn) {
    chord('B');  // the property panel off
    ASSERT_FALSE(console().mPropertyPanelOn);
    ctrlClickAt(Vector2(100.0f, 50.0f));
    EXPECT_EQ(properties().mPicked, entity);
    chord('B');
    EXPECT_NE(properties().shownText().find("===class Entity==="), std::string::npos);
}

TEST_F(InspectorPanelTest, ASceneSwitchClearsBothPanels) {
    ctrlClickAt(Vector2(100.0f, 50.0f));
    Scene other;
    enter(other);
    frame();
    EXPECT_EQ(properties().mPicked, nullptr);
    EXPECT_EQ(properties().shownText(), "No property selected");
    EXPECT_EQ(history().shownText(), "No bufferList selected");
    // The local scene is destroyed when this test returns, so the engine has to be back on the
    // fixture's scene first.
    enter(scene);
}

TEST_F(InspectorPanelTest, PickingWithNoSceneShownPicksNothing) {
    Scene* shown = engine.mCurrentScene;
    // The panels are called directly, as no frame runs while the scene pointer is null; it is put
    // back before TearDown.
    engine.mCurrentScene = nullptr;
    properties().pickEntity();
    history().pickEntity();
    EXPECT_EQ(properties().mPicked, nullptr);
    EXPECT_EQ(history().mPicked, nullptr);
    engine.mCurrentScene = shown;
}

} // namespace

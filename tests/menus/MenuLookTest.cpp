// What the menus look like, read back from the window: the selected label reads against the
// pixels behind it and its highlight lies under the whole word, an unselected label reads on
// its panel, and nothing of a window covered by a question shows around the question. Set
// FERNWICK_LOOK_DIR to a folder to keep each drawn state as a picture.
#include "MenuFixture.h"

#include "core/Input.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelComplete.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Texture.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "menus/TouchCalibrationScene.h"
#include "menus/PauseScene.h"
#include "scene/GameUIButton.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using menutest::MenuFixture;

using Picture = std::vector<std::uint8_t>;  // 1280 x 720 RGBA, bottom row first

// Undoes the sRGB curve so that light can be added up: 0 gives 0 and 255 gives 1. Dark values take
// the straight part of the curve: 10 is 0.0392 and is divided by 12.92, while 11 is 0.0431 and
// goes through the power.
double channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance from the first three bytes of an RGBA pixel; alpha is ignored. The weights
// add up to 1, so black is 0 and white is 1.
double luminance(const std::uint8_t* p) {
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

// The contrast ratio of two pixels, the same whichever comes first. Equal pixels give 1, and black
// on white gives 1.05 / 0.05 = 21; the added 0.05 also keeps the divisor above zero.
double contrast(const std::uint8_t* a, const std::uint8_t* b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool differs(const std::uint8_t* a, const std::uint8_t* b) {
    // Each colour channel is judged alone and alpha is left out: a step of 6 in all three still
    // counts as the same pixel, a step of 7 in one does not.
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 6)
            return true;
    return false;
}

// One state of a menu: `open` brings it up; `buttons` are the window whose labels are read and
// `covered` the windows a question stands over (hidden, the picture must not change).
class MenuLook;
// The test calls these in a fixed order: `open`, then `buttons`, then `select` for each entry of
// `selections`, and `covered` last. The windows are looked up by functions because they belong to
// scenes that do not exist yet when the table is built.
struct LookCase {
    const char* name;
    std::function<void(MenuLook&)> open;
    std::function<GameUIWindow&(MenuLook&)> buttons;
    std::function<std::vector<GameUIWindow*>(MenuLook&)> covered;
    // Indices into the `mObjects` of the window that `buttons` returns; an index past its end
    // fails the test.
    std::vector<std::uint32_t> selections;
    std::function<void(MenuLook&, std::uint32_t)> select;  // sets the scene's own index
};

// GoogleTest finds this by its name and argument type, and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const LookCase& look, std::ostream* out) {
    *out << look.name;
}

class MenuLook : public menutest::WindowedMenuFixture, public ::testing::WithParamInterface<LookCase> {
public:
    // The fixture's engine, frame and map starter are protected; these public wrappers let the
    // case table and the free functions below it drive the menus.
    Engine& game() { return engine; }
    void step() { frame(); }
    GridScene& level() { return startMap("#####\n#P..#\n#####\n"); }

protected:
    // Runs once the window is open and before the scenes are made, so the stroke is already there
    // when the menus are built.
    void beforeFrontEnd() override {
        engine.mTargetFps = 0;  // a frame of no time draws too: the same moment drawn again
        // The stroke behind the selected label, as the engine's start-up makes it.
        engine.mBrushSprite = new AnimatedSprite(getTexture(getGlobal("MainMenu_BrushStroke", "0"), true), SquareMesh,
                                                 basicShader, true);
        engine.mBrushSprite->load();
        engine.mBrushSprite->mScreenSpace = true;
    }

    // GoogleTest calls this even when SetUp skipped for want of a display. The stroke goes before
    // the base fixture is torn down, and the pointer is cleared so that nothing later reaches the
    // deleted sprite.
    void TearDown() override {
        delete engine.mBrushSprite;
        engine.mBrushSprite = nullptr;
        MenuFixture::TearDown();
    }

    // Draws the present moment again and reads it back. As no time passes in that frame, two calls
    // with one thing hidden between them give pictures that can be compared pixel by pixel.
    Picture drawn() {
        frame(0.0);
        Picture pixels(1280 * 720 * 4);
        glFinish();
        // Reads must come from the window itself, not from a framebuffer object that drawing may
        // have left bound.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        // Rows are 1280 * 4 bytes, a multiple of the default pack alignment of 4, so they arrive
        // without padding and fill the vector exactly.
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Does nothing unless the environment variable names a folder, so an ordinary run writes no
    // files.
    void keep(const Picture& pixels, const std::string& name) {
        const char* dir = std::getenv("FERNWICK_LOOK_DIR");
        if (!dir)
            return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ABGR8888);
        // OpenGL gives the bottom row first and a surface starts at the top, so row 0 of the
        // surface takes row 719 of the picture. The target steps by `pitch`, which need not equal
        // 1280 * 4.
        for (int y = 0; y < 720; ++y)
            std::copy_n(&pixels[static_cast<std::size_t>(719 - y) * 1280 * 4], 1280 * 4,
                        static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        IMG_SavePNG(surface, (std::string(dir) + "/" + name + ".png").c_str());
        SDL_FreeSurface(surface);
    }

    // The pixels where the label draws: the picture with it against the picture without it.
    std::vector<std::size_t> glyphPixels(GameUIButton& button, const Picture& with, Picture& without) {
        // The label is hidden by taking its sprite away for one drawn frame. The sprite must be
        // put back before returning, since the button goes on being used; `without` hands the
        // caller the picture of what lies behind the label.
        Sprite* label = std::exchange(button.mLabel.mSprite, nullptr);
        without = drawn();
        button.mLabel.mSprite = label;
        // Inside the word's own box only: elsewhere the menus move from frame to frame.
        const Vector2 at = button.mLabel.position;
        // The text keeps its own aspect inside the label's box, so the searched area comes from
        // the fitted half size rather than from the box.
        const Vector2 half = fitToAspect(button.mLabel.mFontTexture.get(), button.mLabel.size);
        // Virtual coordinates have their origin in the middle of the window and y upwards, like
        // the rows read back. A label at (0, 0) with half size (100, 20) gives columns 538 to 742
        // and rows 338 to 382, including 2 pixels of margin; the limits keep the indices inside
        // the picture.
        const int left = std::max(0, static_cast<int>(640.0f + at.x - half.x) - 2);
        const int right = std::min(1279, static_cast<int>(640.0f + at.x + half.x) + 2);
        const int bottom = std::max(0, static_cast<int>(360.0f + at.y - half.y) - 2);
        const int top = std::min(719, static_cast<int>(360.0f + at.y + half.y) + 2);
        std::vector<std::size_t> pixels;
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x) {
                // Byte offset of the pixel's red channel: x 640, y 360 gives (360 * 1280 + 640) *
                // 4 = 1845760. The returned list holds such offsets, and they fit every picture of
                // this size.
                const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
                if (differs(&with[i], &without[i]))
                    pixels.push_back(i);
            }
        return pixels;
    }
};

// The ink of a label is the glyph pixel standing out most from what is behind it; it must
// contrast 4.5:1 with what lies behind the glyphs (the median of those pixels).
double inkContrast(const Picture& with, const Picture& without, const std::vector<std::size_t>& glyph) {
    // Needs at least one glyph pixel; the test asserts more than 40 before it calls this.
    std::size_t ink = glyph.front();
    for (std::size_t i : glyph)
        if (contrast(&with[i], &without[i]) > contrast(&with[ink], &without[ink]))
            ink = i;
    // nth_element reorders what it works on, so it gets a copy. It puts the median by luminance at
    // index size / 2, for example index 20 of 41, without sorting the rest.
    std::vector<std::size_t> behind = glyph;
    std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2), behind.end(),
                     [&](std::size_t a, std::size_t b) { return luminance(&without[a]) < luminance(&without[b]); });
    return contrast(&with[ink], &without[behind[behind.size() / 2]]);
}

// A text sprite as drawn: the picture's aspect, inside the box it was given.
void expectOwnAspect(const Sprite& sprite, Vector2 box, const std::string& what) {
    // Guards the division below. A failed ASSERT here leaves this helper alone; the calling test
    // carries on with its next check.
    ASSERT_TRUE(sprite.texture && sprite.texture->height > 0) << what;
    const float aspect = static_cast<float>(sprite.texture->width) / static_cast<float>(sprite.texture->height);
    // The tolerance grows with the aspect: a 400 x 50 texture has aspect 8 and may be off by 0.08.
    EXPECT_NEAR(sprite.scale.x / sprite.scale.y, aspect, 0.01f * aspect) << what << " squashed or stretched";
    EXPECT_LE(sprite.scale.x, box.x + 0.01f) << what;
    EXPECT_LE(sprite.scale.y, box.y + 0.01f) << what;
}

// For each selection the test draws one reference picture, then hides the label, and after it the
// stroke, to learn from the differences which pixels each of them owns. Whatever is hidden is put
// back before the next button is looked at.
TEST_P(MenuLook, SelectedLabelsReadOnAWholeHighlightAndQuestionsHideWhatTheyCover) {
    const LookCase& c = GetParam();
    // A pointer resting on a button could move the selection away from the one the case sets.
    pointAt(Vector2(-639.0f, -359.0f));  // over no button
    c.open(*this);
    // A fatal failure inside a helper returns from that helper alone, so it has to be asked for
    // here before the page is used.
    ASSERT_FALSE(HasFatalFailure());
    // Taken after `open`, because some cases find their window through the scene that is current
    // by then.
    GameUIWindow& page = c.buttons(*this);
    for (std::uint32_t selection : c.selections) {
        ASSERT_LT(selection, page.mObjects.size());
        c.select(*this, selection);
        // Frames with time in them, so that changes begun by the new selection can run before the
        // picture is taken.
        for (int i = 0; i < 90; ++i)
            frame();
        const Picture shown = drawn();
        keep(shown, std::string(c.name) + "_" + std::to_string(selection));

        for (std::size_t b = 0; b < page.mObjects.size(); ++b) {
            // The window's list may hold other widgets than buttons; those, and buttons without
            // text, have no label to read.
            auto* button = dynamic_cast<GameUIButton*>(page.mObjects[b]);
            if (!button || button->mLabel.text().empty())
                continue;
            const bool selected = b == selection;
            SCOPED_TRACE(std::string(c.name) + " \"" + button->mLabel.text() + "\"" +
                         (selected ? " selected" : " not selected"));
            Picture behind;
            const std::vector<std::size_t> glyph = glyphPixels(*button, shown, behind);
            // Without this floor, a label that draws nothing would reach `inkContrast` with an
            // empty list.
            ASSERT_GT(glyph.size(), 40u) << "the label draws";
            EXPECT_GE(inkContrast(shown, behind, glyph), 4.5);
            // Unselected labels are finished after the contrast check; the rest concerns the
            // stroke.
            if (!selected || !engine.mBrushSprite)
                continue;
            // Under the whole word: without the stroke the pixels behind the glyphs change.
            AnimatedSprite* brush = std::exchange(button->mBrush, nullptr);
            // `behind` was drawn without the label but with the stroke, and `bare` has neither, so
            // the two differ where the stroke draws. Both pointers are restored right after the
            // frame, before any check.
            Sprite* label = std::exchange(button->mLabel.mSprite, nullptr);
            const Picture bare = drawn();
            button->mBrush = brush;
            button->mLabel.mSprite = label;
            // Counts glyph pixels that look the same with and without the stroke. One in a hundred
            // may be uncovered, rounded down: 850 glyph pixels allow 8, and fewer than 100 allow
            // none.
            std::size_t uncovered = 0;
            for (std::size_t i : glyph)
                uncovered += differs(&behind[i], &bare[i]) ? 0 : 1;
            EXPECT_LE(uncovered, glyph.size() / 100) << uncovered << " of " << glyph.size() << " glyph pixels";
            // The stroke stands clear of its window's frame (10 pixels wide), not against it.
            std::size_t lowest = 720, highest = 0;
            for (std::size_t i = 0; i < bare.size(); i += 4)
                if (differs(&behind[i], &bare[i])) {
                    // Dividing the byte offset by 4 and then by 1280 gives the pixel's row,
                    // counted from the bottom.
                    lowest = std::min(lowest, i / 4 / 1280);
                    highest = std::max(highest, i / 4 / 1280);
                }
            // `mSize` is half the window's extent. A window at y 0 with half height 200 spans rows
            // 160 to 560, so the stroke must stay within 174 to 546: the 10 pixels of frame and 4
            // more on each side.
            const float bottom = 360.0f + page.position.y - page.mSize.y;
            const float top = 360.0f + page.position.y + page.mSize.y;
            ASSERT_LE(lowest, highest) << "the stroke draws";
            EXPECT_GE(static_cast<float>(lowest), bottom + 14.0f) << "the stroke touches the window's lower frame";
            EXPECT_LE(static_cast<float>(highest), top - 14.0f) << "the stroke touches the window's upper frame";
        }
    }

    // Every text of the page drawn at its own aspect, fitted inside its box.
    for (GameUIObject* widget : page.mTexts) {
        // The cast is unchecked: everything in a window's `mTexts` has to be a GameUIText.
        auto* text = static_cast<GameUIText*>(widget);
        expectOwnAspect(*text->mSprite, text->size, text->text());
    }

    // A question over another window: nothing of that window shows.
    const std::vector<GameUIWindow*> covered = c.covered(*this);
    // Cases that are not questions over another window end here.
    if (covered.empty())
        return;
    const Picture shown = drawn();
    // The covered windows without their widgets, put back afterwards.
    std::vector<std::pair<std::vector<GameUIObject*>, std::vector<GameUIObject*>>> kept;
    // Swapping with empty lists takes the widgets out without deleting them; `kept` holds their
    // pointers in the order of `covered`, so the same index puts them back.
    for (GameUIWindow* under : covered) {
        kept.emplace_back();
        kept.back().first.swap(under->mObjects);
        kept.back().second.swap(under->mTexts);
    }
    const Picture without = drawn();
    // Restored before anything is checked, so the windows have their widgets again whatever the
    // result.
    for (std::size_t i = 0; i < covered.size(); ++i) {
        covered[i]->mObjects.swap(kept[i].first);
        covered[i]->mTexts.swap(kept[i].second);
    }
    // Within the covered windows (outside them the menus' backdrops move from frame to frame).
    std::size_t changed = 0;
    for (GameUIWindow* under : covered) {
        // The compared area lies 4 pixels inside each edge of the window, so that its border does
        // not count, and is cut to the picture. A window at (0, 0) with half width 300 is compared
        // from column 344 to 936.
        const int left = std::max(0, static_cast<int>(640.0f + under->position.x - under->mSize.x) + 4);
        const int right = std::min(1279, static_cast<int>(640.0f + under->position.x + under->mSize.x) - 4);
        const int bottom = std::max(0, static_cast<int>(360.0f + under->position.y - under->mSize.y) + 4);
        const int top = std::min(719, static_cast<int>(360.0f + under->position.y + under->mSize.y) - 4);
        for (int y = bottom; y <= top; ++y)
            for (int x = left; x <= right; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
                changed += differs(&shown[i], &without[i]) ? 1 : 0;
            }
    }
    // No pixel is allowed: if the question hides the window beneath, taking that window's widgets
    // away changes nothing inside this area.
    EXPECT_EQ(changed, 0u) << "pixels of the covered window show around the question";
}

// The map's texts and the calibration's, drawn from sprites of their own, keep their aspect too;
// the level-complete count keeps one font size whatever its numbers.
using TextLook = menutest::WindowedMenuFixture;

TEST_F(TextLook, TextsOfTheirOwnSpritesKeepTheirAspectAndTheMoveCountItsSize) {
    // The scene is requested here and the frames that follow carry out the change; the sprites are
    // read after that.
    engine.mNextScene = engine.mOverworld;
    frame();
    frame();
    auto& map = *static_cast<Overworld*>(engine.mOverworld);
    expectOwnAspect(*map.mResumeText, Vector2(160.0f, 30.0f), "Resume From Last Level");
    expectOwnAspect(*map.mBackText, Vector2(125.0f, 50.0f), "Back");
    expectOwnAspect(*map.mStartHint, Vector2(400.0f, 30.0f), "the start hint");

    engine.mNextScene = engine.mTouchCalibrationScene;
    frame();
    frame();
    auto& calibration = *static_cast<TouchCalibrationScene*>(engine.mTouchCalibrationScene);
    for (Sprite* text : {calibration.mInstructionText, calibration.mExitHintText, calibration.mCounterText}) {
        // Checked before the dereference on the next line.
        ASSERT_NE(text, nullptr);
        expectOwnAspect(*text, Vector2(1280.0f, 30.0f), "a calibration text");
    }

    LevelComplete& complete = startMap("#####\n#P..#\n#####\n").mLevelComplete;
    auto& moves = *static_cast<GameUIText*>(complete.mLevelCompleteWindow.mTexts.front());
    // Zero means that no text has been measured yet, so the first one sets the height and the
    // second is held to it.
    float height = 0.0f;
    // The two counts differ much in length. Text scaled to fill the width of its box would come
    // out lower for the longer one, and the height comparison would catch that.
    for (const char* text : {"Moves taken: 3/9", "Moves taken: 1204/88"}) {
        moves.setText(text);
        // The sprite's scale is read after a draw, with the new text in place.
        moves.draw();
        expectOwnAspect(*moves.mSprite, moves.size, text);
        if (height > 0.0f) {
            EXPECT_FLOAT_EQ(moves.mSprite->scale.y, height) << text << ": one font size";
        }
        height = moves.mSprite->scale.y;
    }
}

// The map's texts lie over its backdrop alone: an open page's scroll rollers ran into the start
// hint above the page and the "Back" label in the corner below it. The texts' pixels are read
// back from page 1, and no layout picture (closed or open, any count of tabs) shows under them.
TEST_F(TextLook, NoScrollOfTheMapLiesUnderItsHintOrItsBackLabel) {
    switchTo(engine.mOverworld);
    auto& map = *static_cast<Overworld*>(engine.mOverworld);
    std::int8_t page = 1;
    map.openPage(page);
    // The short sleeps give picture decoding real time to finish, which frames run back to back
    // would not.
    for (int i = 0; i < 40; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(map.mSelectedLevel, "001") << "the hint shows over a selected spot";
    // Frames of no time: only the texts change between the two.
    engine.mTargetFps = 0;
    // The texts are switched through the alpha of their colours, so both pictures come from the
    // same scene at the same moment and differ in the texts alone.
    const auto drawnWithTexts = [&](bool shown) {
        map.mStartHint->color.w = shown ? 1.0f : 0.0f;
        map.mBackText->color.w = shown ? 0.5f : 0.0f;
        frame(0.0);
        return windowPixels();
    };
    const std::vector<std::uint8_t> without = drawnWithTexts(false);
    const std::vector<std::uint8_t> with = drawnWithTexts(true);
    std::vector<std::pair<int, int>> textPixels;  // x and y from the top
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
            // Unlike `differs`, this adds the three channels up: steps of 3, 2 and 2 make 7 and
            // count as text. That also catches faint edges of the letters.
            if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                    std::abs(with[i + 2] - without[i + 2]) > 6)
                textPixels.emplace_back(x, 719 - y);
        }
    // With an empty list every picture below would pass without having been tested.
    ASSERT_GT(textPixels.size(), 2000u) << "the hint and the label drawn";

    // Three stems with three cells each make nine pictures.
    for (const char* stem : {"Overworld_Layout_1", "Overworld_Layout_2", "Overworld_Layout_3"})
        for (char cell : {'a', 'b', 'c'}) {
            const std::string file = std::string("assets/textures/") + stem + "_" + cell + ".png";
            SCOPED_TRACE(file);
            SDL_Surface* read = IMG_Load(file.c_str());
            ASSERT_NE(read, nullptr);
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(read);
            ASSERT_NE(rgba, nullptr);
            // The pictures must have the window's size, because the text's window coordinates are
            // used directly as picture coordinates.
            ASSERT_EQ(rgba->w, 1280);
            ASSERT_EQ(rgba->h, 720);
            std::size_t under = 0;
            // Byte 3 of an ABGR8888 pixel is its alpha on a little-endian machine. Anything but
            // fully transparent counts as lying under the text, however faint.
            for (auto [x, y] : textPixels)
                under += static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] != 0;
            SDL_FreeSurface(rgba);
            EXPECT_EQ(under, 0u) << "pixels of the picture under a text";
        }
}

MainMenu& mainMenuOf(MenuLook& f) {
    return *static_cast<MainMenu*>(f.game().mMainMenu);
}

// The reset question and the restart notice are opened over the settings page, as their cases
// check that the settings are hidden. Each page gets a frame before the next is opened, and the
// last gets two more before the test reads it.
void enterMainMenu(MenuLook& f, MainMenuPage page) {
    f.game().mNextScene = f.game().mMainMenu;
    f.step();
    f.step();
    if (page == PageReset || page == PageRestartNotice)
        mainMenuOf(f).openPage(PageSettings);
    f.step();
    if (page != PageMain)
        mainMenuOf(f).openPage(page);
    f.step();
    f.step();
}

GridScene& startLevel(MenuLook& f) {
    return f.level();
}

// Pauses a fresh level and, for a question, activates the menu row that leads to it: row 3 for
// quitting and row 1 for returning. These are positions in `mObjects`, so a change to the menu's
// order has to be followed here.
void pauseLevel(MenuLook& f, PauseMenuState state) {
    startLevel(f);
    f.game().requestPause();
    for (int i = 0; i < 60; ++i)
        f.step();
    PauseScene& pause = *f.game().mPauseScene;
    const std::int32_t row = state == PauseStateQuitConfirm ? 3 : 1;
    if (state != PauseStateMenu) {
        // `at` throws if the menu has fewer rows, instead of reading past the end.
        pause.mMenuWindow.mObjects.at(static_cast<std::size_t>(row))->activate();
        f.step();
        f.step();
    }
}

// Shows the completion window over a fresh level. A negative id stays on that window; otherwise
// the button with this `mId` is activated to bring up its question. Ids are used here, not
// positions as in `pauseLevel`.
void completeLevel(MenuLook& f, std::int32_t buttonId) {
    LevelComplete& complete = startLevel(f).mLevelComplete;
    complete.show("");
    Event opened(EventAnimationEnded);
    opened.animationEnded.wrapped = 0;
    for (int i = 0; i < 90; ++i)
        f.step();
    if (buttonId < 0)
        return;
    for (GameUIObject* button : complete.mLevelCompleteWindow.mObjects)
        if (static_cast<GameUIButton*>(button)->mId == buttonId)
            button->activate();
    for (int i = 0; i < 30; ++i)
        f.step();
}

// Valid while the level started by `completeLevel` is the current scene; the cast does not check
// it.
LevelComplete& completeOf(MenuLook& f) {
    return static_cast<GridScene*>(f.game().mCurrentScene)->mLevelComplete;
}

using Windows = std::vector<GameUIWindow*>;

// One row for each state. An empty `Windows` marks a state that covers nothing and skips the last
// part of the test. Each `select` writes through the scene's own index pointer, and the completion
// window's index is signed, hence the casts.
const LookCase kLooks[] = {
    {"main_menu", [](MenuLook& f) { enterMainMenu(f, PageMain); },
     [](MenuLook& f) -> GameUIWindow& { return mainMenuOf(f).mMainWindow; }, [](MenuLook&) { return Windows{}; },
     {0, 2}, [](MenuLook& f, std::uint32_t i) { *mainMenuOf(f).mCurrentSelection = i; }},
    {"settings", [](MenuLook& f) { enterMainMenu(f, PageSettings); },
     [](MenuLook& f) -> GameUIWindow& { return mainMenuOf(f).mSettingsWindow; },
     [](MenuLook&) { return Windows{}; }, {0, 3, 6}, [](MenuLook& f, std::uint32_t i) { *mainMenuOf(f).mCurrentSelection = i; }},
    {"main_quit", [](MenuLook& f) { enterMainMenu(f, PageQuit); },
     [](MenuLook& f) -> GameUIWindow& { return mainMenuOf(f).mQuitWindow; }, [](MenuLook&) { return Windows{}; },
     {0, 1}, [](MenuLook& f, std::uint32_t i) { *mainMenuOf(f).mCurrentSelection = i; }},
    {"reset", [](MenuLook& f) { enterMainMenu(f, PageReset); },
     [](MenuLook& f) -> GameUIWindow& { return mainMenuOf(f).mResetWindow; },
     [](MenuLook& f) { return Windows{&mainMenuOf(f).mSettingsWindow}; }, {0, 1}, [](MenuLook& f, std::uint32_t i) { *mainMenuOf(f).mCurrentSelection = i; }},
    {"restart_notice", [](MenuLook& f) { enterMainMenu(f, PageRestartNotice); },
     [](MenuLook& f) -> GameUIWindow& { return mainMenuOf(f).mRestartNoticeWindow; },
     [](MenuLook& f) { return Windows{&mainMenuOf(f).mSettingsWindow}; }, {0}, [](MenuLook& f, std::uint32_t i) { *mainMenuOf(f).mCurrentSelection = i; }},
    {"pause", [](MenuLook& f) { pauseLevel(f, PauseStateMenu); },
     [](MenuLook& f) -> GameUIWindow& { return f.game().mPauseScene->mMenuWindow; },
     [](MenuLook&) { return Windows{}; }, {0, 3}, [](MenuLook& f, std::uint32_t i) { *f.game().mPauseScene->mCurrentSelection = i; }},
    {"pause_quit", [](MenuLook& f) { pauseLevel(f, PauseStateQuitConfirm); },
     [](MenuLook& f) -> GameUIWindow& { return f.game().mPauseScene->mQuitConfirmWindow; },
     [](MenuLook& f) { return Windows{&f.game().mPauseScene->mMenuWindow}; }, {0, 1}, [](MenuLook& f, std::uint32_t i) { *f.game().mPauseScene->mCurrentSelection = i; }},
    {"pause_return", [](MenuLook& f) { pauseLevel(f, PauseStateReturnConfirm); },
     [](MenuLook& f) -> GameUIWindow& { return f.game().mPauseScene->mReturnConfirmWindow; },
     [](MenuLook& f) { return Windows{&f.game().mPauseScene->mMenuWindow}; }, {0, 1}, [](MenuLook& f, std::uint32_t i) { *f.game().mPauseScene->mCurrentSelection = i; }},
    {"level_complete", [](MenuLook& f) { completeLevel(f, -1); },
     [](MenuLook& f) -> GameUIWindow& { return completeOf(f).mLevelCompleteWindow; },
     [](MenuLook&) { return Windows{}; }, {0}, [](MenuLook& f, std::uint32_t i) { *completeOf(f).mSelection = static_cast<std::int32_t>(i); }},
    {"complete_main_menu", [](MenuLook& f) { completeLevel(f, 21); },
     [](MenuLook& f) -> GameUIWindow& { return completeOf(f).mMainMenuWindow; },
     [](MenuLook& f) { return Windows{&completeOf(f).mLevelCompleteWindow}; }, {0, 1}, [](MenuLook& f, std::uint32_t i) { *completeOf(f).mSelection = static_cast<std::int32_t>(i); }},
    {"complete_quit", [](MenuLook& f) { completeLevel(f, 22); },
     [](MenuLook& f) -> GameUIWindow& { return completeOf(f).mQuitWindow; },
     [](MenuLook& f) { return Windows{&completeOf(f).mLevelCompleteWindow}; }, {0, 1}, [](MenuLook& f, std::uint32_t i) { *completeOf(f).mSelection = static_cast<std::int32_t>(i); }},
};

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores. It also starts the file name of a kept picture, such as main_menu_0.png.
INSTANTIATE_TEST_SUITE_P(Menus, MenuLook, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LookCase>& param) { return std::string(param.param.name); });

} // namespace

/*
 * Runs the title screen as one scene with seven windows, built once in the constructor, one of
 * which is the current page. A button or key handler does not change the page itself: it notes the
 * wanted page in mPage and raises mRebindPending, and the next update() calls switchPage(), which
 * moves the button subscriptions and the selection to that page's window. enter() subscribes the
 * keys and the volume sliders and starts on the main page, and exit() undoes those subscriptions.
 * render() draws the moving backdrop first, then either the main buttons or the window opened over
 * them.
 */
#include "menus/MainMenu.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "menus/CachedSounds.h"
#include "menus/MenuLayout.h"
#include "platform/FileSystem.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"
#include "scene/GameUIButton.h"
#include "scene/GameUISlider.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using menulayout::characters;
using menulayout::global;

// The pointer stays set after the stop, so a non-null mChannel does not tell that a sound still
// plays; enter() asks isPlaying() as well.
void stopChannel(SoundBase& sound) {
    if (sound.mChannel)
        sound.mChannel->stop();
}

// Drawn `shiftX` to the right, its position put on whole window pixels: a slow layer then
// changes its pixels only when it has moved by one, lying texel on pixel between (the frames
// in between are the kept screen's copies), instead of blurring anew in every frame.
void drawOnWholePixels(Sprite& sprite, float shiftX = 0.0f) {
    const Vector2 position = sprite.position;
    // Window pixels per layout unit, the layout being 1280 units wide. A viewport of 1920 pixels
    // gives 1.5: x = 10.5 becomes 15.75, rounds to pixel 16 and is drawn at 10.667.
    const float perUnit =
        gEngine && gEngine->mWindow && gEngine->mWindow->mViewportWidth > 0
            ? static_cast<float>(gEngine->mWindow->mViewportWidth) / 1280.0f
            : 1.0f;
    sprite.position = Vector2(std::round((position.x + shiftX) * perUnit) / perUnit,
                              std::round(position.y * perUnit) / perUnit);
    sprite.draw();
    // The exact position comes back after the draw. Were the rounded one kept, a cloud step of
    // less than half a pixel would be rounded away in each frame and the layer would stand still.
    sprite.position = position;
}

} // namespace

MainMenu::MainMenu()
    : mMainWindow(menulayout::window("MainMenu_BG", 6, true)), mHowToPlayWindow(menulayout::window("MainMenu_OTHER", 3, true)),
      mSettingsWindow(menulayout::window("MainMenu_OTHER", 5, true)), mCreditsWindow(menulayout::window("MainMenu_OTHER", 4, true)),
      mQuitWindow(menulayout::window("PauseMenu_QuitMenu", 1, true)), mResetWindow(menulayout::window("PauseMenu_QuitMenu", 1, true)),
      mRestartNoticeWindow(menulayout::window("PauseMenu_QuitMenu", 1, true)) {
    // Read before the pages are built: the main, how-to-play and credits pages multiply it into
    // the unit that sizes and spaces their buttons.
    mButtonScale = global("MainMenu_btnScale");
    if (gEngine) {
        mPostProcessingSetting = gEngine->mPostProcessing;
        mVsyncSetting = gEngine->mVsync;
    }

    // Decoded on a worker from the start-up on; needed only once the menu shows.
    mMusic = getSoundLoadedAtFirstPlay(getGlobalFile("SplashScreen_Music"), true);
    // The two sounds keep their own volume: the effects volume is applied when they play, so
    // giving it to them as their own volume counted it twice (and 0 silenced them for good).
    mPressSound = getSound(getGlobalFile("MainMenu_Press"), false);
    mSelectSound = getSound(getGlobalFile("MainMenu_Select"), false);

    for (GameUIWindow* window : {&mMainWindow, &mHowToPlayWindow, &mSettingsWindow, &mCreditsWindow, &mQuitWindow,
                                 &mResetWindow, &mRestartNoticeWindow}) {
        window->loadGraphics();
        window->scene = this;
    }
    buildMainPage();
    buildQuitPage();
    buildHowToPlayPage();
    buildSettingsPage();
    buildCreditsPage();
    buildResetPage();
    buildRestartNoticePage();
    // Comes after buildMainPage(), because the plate behind the labels takes its place and height
    // from the first and last button of that page.
    buildBackdrop();
}

// The six sprites made with new in buildBackdrop() belong to the menu. The windows are members and
// go by themselves, and the sounds are held by shared pointers.
MainMenu::~MainMenu() {
    delete mBaseSprite;
    delete mCloudSprite;
    delete mMountainsSprite;
    delete mTitleLogoSprite;
    delete mButtonPlate;
    delete mCharacterSprite;
}

// The order of the calls for a window matters: switchPage() subscribes a button by its place in
// mObjects, and the handler then checks the id given here. Both have to match, or a press does
// nothing.
GameUIButton* MainMenu::addButton(GameUIWindow& window, float width, float height, float x, float y,
                                  const char* label, std::int32_t icon, std::int32_t buttonId, Vector2 labelOffset,
                                  Vector2 labelScale) {
    auto* button = window.addObject<GameUIButton>(width, height, x, y);
    button->setLabel(label);
    button->setIconType(icon);
    button->mId = buttonId;
    button->mLabelOffset = labelOffset;
    button->mLabelScale = labelScale;
    return button;
}

GameUIText* MainMenu::addText(GameUIWindow& window, float width, float height, float x, float y, const char* text) {
    auto* widget = window.addObject<GameUIText>(width, height, x, y);
    widget->setText(text);
    widget->render();
    return widget;
}

void MainMenu::buildMainPage() {
    const float bx = global("MainMenu_BG_X"), by = global("MainMenu_BG_Y");
    const float tx = global("MainMenu_MenuTxt_X"), ty = global("MainMenu_MenuTxt_Y");
    const float th = global("MainMenu_MenuTxt_Height");
    // The unit of this page: a button is made s by s, and the rows lie 4 * s apart, from by + 2 *
    // s down to by - 14 * s.
    const float s = mButtonScale * global("MainMenu_BG_Width");
    // The rows stand in the order of the handlers in switchPage(), and each id is the one its
    // handler compares with. "Play Game" also has to stay first, since onPlayPressed() checks that
    // the sender is the window's front object.
    const struct {
        const char* text;
        float y;
        std::int32_t id;
    } buttons[] = {
        {"Play Game", by + 2 * s, 7}, {"How To Play", by - 2 * s, 5}, {"Settings", by - 6 * s, 10},
        {"Credits", by - 10 * s, 11}, {"Quit Game", by - 14 * s, 2},
    };
    // Every label centred on one line (a shift per label left them staggered).
    for (const auto& b : buttons)
        addButton(mMainWindow, s, s, bx + 8.5f * s, b.y, b.text, 5, b.id, Vector2(tx + 4 * s - 30.0f, ty),
                  Vector2(25 * characters(b.text), th));
}

void MainMenu::buildHowToPlayPage() {
    const float ox = global("MainMenu_OTHER_X"), oy = global("MainMenu_OTHER_Y");
    const float th = global("MainMenu_MenuTxt_Height");
    const float s = mButtonScale * global("MainMenu_OTHER_Width");
    addText(mHowToPlayWindow, 15 * characters("How To Play"), 0.5f * th, ox, oy + 17 * s, "How To Play");
    // Id 0 is the one onBackPressed() accepts; the credits page's "Back" and the quit question's
    // "No" carry it too.
    addButton(mHowToPlayWindow, s, s, ox, oy - 17 * s, "Back", 5, 0, Vector2(), Vector2(30 * characters("Back"), th));
}

void MainMenu::buildCreditsPage() {
    const float bx = global("MainMenu_BG_X");
    const float ox = global("MainMenu_OTHER_X"), oy = global("MainMenu_OTHER_Y");
    const float th = global("MainMenu_MenuTxt_Height");
    const float s = mButtonScale * global("MainMenu_OTHER_Width");
    addText(mCreditsWindow, 15 * characters("Credits"), 0.5f * th, ox, oy + 17 * s, "Credits");
    addButton(mCreditsWindow, s, s, bx, oy - 17 * s, "Back", 5, 0, Vector2(), Vector2(30 * characters("Back"), th));
}

void MainMenu::buildQuitPage() {
    // Laid out as the other questions in this window (the pause menu's, the reset's).
    const float qx = global("PauseMenu_QuitMenu_X"), qy = global("PauseMenu_QuitMenu_Y");
    // All offsets below are multiples of 5.5% of the window's width. A width of 400 gives u = 22:
    // the question stands 66 above the centre, "No" 66 to the right and "Yes" 176 to the left.
    const float u = 0.055f * global("PauseMenu_QuitMenu_Width");
    const char* question = "Are you sure you want to quit?";
    addText(mQuitWindow, 7.5f * characters(question), 0.75f * characters(question), qx, qy + 3 * u, question);
    // "No" is added before "Yes" although it stands to its right: switchPage() binds place 0 to
    // going back and place 1 to quitting, and onQuitPressed() preselects place 0.
    addButton(mQuitWindow, u, u, qx + 3 * u, qy - 2 * u, "No", 7, 0, Vector2(), Vector2())
        ->placeLabelBeside(1.3f * u, 1.1f * u);
    addButton(mQuitWindow, u, u, qx - 8 * u, qy - 2 * u, "Yes", 4, 1, Vector2(), Vector2())
        ->placeLabelBeside(1.3f * u, 1.1f * u);
}

void MainMenu::buildBackdrop() {
    mCharacterSprite = new AnimatedSprite(getTexture("assets/sprites/MainMenu_Tavrin.png", true), SquareMesh,
                                          basicShader, true);
    mCharacterSprite->load();
    mCharacterSprite->scale = Vector2(325.0f, 325.0f);
    mCharacterSprite->position.x -= 250.0f;
    mCharacterSprite->playAnimation("Idle", 0);

    auto backdrop = [](const char* file) {
        return new Sprite(getTexture(file, true), SquareMesh, basicShader);
    };
    mBaseSprite = backdrop("assets/textures/MainMenu_Base.png");
    mCloudSprite = backdrop("assets/textures/MainMenu_Cloud.png");
    mMountainsSprite = backdrop("assets/textures/MainMenu_Mountains.png");
    mTitleLogoSprite = backdrop("assets/textures/MainMenu_Logo.png");
    // A sprite's scale is a half-size, so 640 by 360 covers the whole layout of 1280 by 720 units.
    mBaseSprite->scale = Vector2(640.0f, 360.0f);
    mMountainsSprite->scale = mBaseSprite->scale;
    mCloudSprite->scale = mBaseSprite->scale;
    // One divisor for both sides keeps the picture's aspect: 1500 by 750 pixels give a half-size
    // of 200 by 100. The texture must know its size by now; with a width and height of 0 the logo
    // would have no extent.
    const std::shared_ptr<Texture>& logo = mTitleLogoSprite->texture;
    if (logo)
        mTitleLogoSprite->scale =
            Vector2(static_cast<float>(logo->width) / 7.5f, static_cast<float>(logo->height) / 7.5f);
    mTitleLogoSprite->position = Vector2(300.0f, 200.0f);
    // Behind the five labels (their centre line and rows), so the words read on any scenery.
    mButtonPlate = backdrop("assets/textures/MainMenu_Plate.png");
    if (!mMainWindow.mObjects.empty()) {
        // The casts hold because buildMainPage() puts nothing but buttons into this window;
        // another kind of widget at either end would break them.
        auto* first = static_cast<GameUIButton*>(mMainWindow.mObjects.front());
        auto* last = static_cast<GameUIButton*>(mMainWindow.mObjects.back());
        const float top = first->position.y + first->mLabelOffset.y, bottom = last->position.y + last->mLabelOffset.y;
        // Half the distance between the outer labels plus a margin of 56. With top = 120 and
        // bottom = -200 that is 160 + 56 = 216, centred at y = -40, and the fixed ratio 480 to 560
        // makes the half-width about 185.
        const float halfHeight = 0.5f * (top - bottom) + 56.0f;
        mButtonPlate->position = Vector2(first->position.x + first->mLabelOffset.x, 0.5f * (top + bottom));
        mButtonPlate->scale = Vector2(halfHeight * 480.0f / 560.0f, halfHeight);
    }
}

void MainMenu::enter() {
    // Other music stops; the menu's own plays on from where it is, so a return to the menu does
    // not start it over from the beginning.
    forEachCachedSound([this](SoundBase& sound) {
        if (sound.mIsMusic && &sound != mMusic.get())
            stopChannel(sound);
    });
    if (mMusic) {
        if (!mMusic->mChannel || !mMusic->isPlaying())
            mMusic->play(getGlobalFloat("SplashScreen_MusicVol", 0.0f), true);
        else if (!mMusic->mSoundLoop)
            mMusic->mChannel->setMode(FMOD::FMOD_LOOP_NORMAL);  // the end title starts it once
    }
    // Stopped by its name as well, because the loop above passes over a sound that is not marked
    // as music.
    if (std::shared_ptr<Sound> levelMusic = findSound(getGlobal("Game_Music", "0")))
        stopChannel(*levelMusic);
    gInput.subscribe(EventKey, this, &MainMenu::onInput);
    if (gEngine) {
        // Both hold while the menu is the running scene: exit() allows pausing again and hides the
        // cursor, except in debug mode.
        gEngine->mPauseAllowed = false;
        gEngine->setCursorAlpha(1.0f);
    }
    for (GameUIWindow* window : {&mMainWindow, &mHowToPlayWindow, &mSettingsWindow, &mCreditsWindow, &mQuitWindow,
                                 &mResetWindow, &mRestartNoticeWindow}) {
        window->start();
        // Set after start(), so that the main window alone is visible whatever start() does to the
        // flag.
        window->isVisible = window == &mMainWindow;
    }
    mHowToPlayWindow.updateHowToPlayImage();
    // The shared stroke is painted in afresh, also under the first button highlighted.
    if (gEngine && gEngine->mBrushSprite)
        gEngine->mBrushSprite->playAnimation("Brush", 0);
    // The how-to-play picture has just been refreshed for this state, so update() does it again
    // only when a gamepad comes or goes.
    mGamepadWasConnected = gInput.mGamepadConnected;
    mCurrentWindow = &mMainWindow;
    mPage = PageMain;
    // The main page's buttons are bound by the next update(), not here.
    mRebindPending = true;
    // FMOD plays a channel with a negative frequency backwards. The absolute value turns it
    // forwards at the same speed: -44100 becomes 44100.
    if (mMusic && mMusic->mChannel) {
        float frequency = 0.0f;
        if (mMusic->mChannel->getFrequency(&frequency) == FMOD::FMOD_OK)
            mMusic->mChannel->setFrequency(std::fabs(frequency));
    }
    // The flag keeps a second enter() without an exit() in between from subscribing the handlers
    // twice, which would run them twice for each change.
    if (mSfxSlider && mMusicSlider && !mSubscribedSliders) {
        mSfxSlider->subscribe(EventSliderChanged, this, &MainMenu::onSfxVolumeChanged);
        mSfxSlider->subscribe(EventSliderReleased, this, &MainMenu::saveSfxVolume);
        mMusicSlider->subscribe(EventSliderChanged, this, &MainMenu::onMusicVolumeChanged);
        mMusicSlider->subscribe(EventSliderReleased, this, &MainMenu::saveMusicVolume);
        mSubscribedSliders = true;
    }
    std::printf("Main Menu Enter\n");
}

void MainMenu::exit() {
    gInput.unsubscribe(EventKey, this);
    for (GameUISlider* slider : {mSfxSlider, mMusicSlider}) {
        if (!slider)
            continue;
        slider->unsubscribe(EventSliderChanged, this);
        slider->unsubscribe(EventSliderReleased, this);
    }
    // Lets the next enter() subscribe the sliders again.
    mSubscribedSliders = false;
    if (gEngine) {
        gEngine->mPauseAllowed = true;
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
    }
    for (GameUIWindow* window : {&mMainWindow, &mHowToPlayWindow, &mSettingsWindow, &mCreditsWindow, &mQuitWindow,
                                 &mResetWindow, &mRestartNoticeWindow})
        window->stop();
    std::printf("Main Menu Exited\n");
}

void MainMenu::update() {
    // Done before anything else uses the window or the selection, so that both belong to the same
    // page for the whole frame. This also does the first binding after enter().
    if (mRebindPending)
        switchPage();
    if (!mCurrentWindow)
        return;
    const float scale = gEngine ? static_cast<float>(gEngine->mTimeScale) : 1.0f;
    const float frame = gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
    const float time = gEngine ? static_cast<float>(gEngine->mElapsedTime) : 0.0f;
    if (mCharacterSprite)
        mCharacterSprite->update();
    mCloudSprite->position.x -= 10.0f * scale * frame;
    // With a half-width of 640 the wrap comes at -1280, one full picture to the left. The second
    // copy drawn by render() has then nearly reached x = 0, so the first can take its place;
    // without the wrap both would drift out of view.
    if (mCloudSprite->position.x <= -2.0f * mCloudSprite->scale.x)
        mCloudSprite->position.x = 0.0f;
    // Worked out afresh from the elapsed time, so it swings 8 units either way and cannot drift,
    // unlike the logo below, which adds up small steps.
    mMountainsSprite->position = Vector2(0.0f, 8.0f * std::sin(time));
    // The logo's bob was 0.1 a frame, so its reach followed the frame rate (2.4 times as far at
    // 144 frames a second as at 60, barely moving at 10): the same reach as at 60 at any rate.
    const float seconds = gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
    mTitleLogoSprite->position.y += 0.1f * 60.0f * seconds * std::sin(time + 2.5f);
    mActionTaken = false;
    if (gInput.mGamepadConnected != mGamepadWasConnected) {
        mGamepadWasConnected = gInput.mGamepadConnected;
        mHowToPlayWindow.updateHowToPlayImage();
    }

    if (mCurrentWindow == &mSettingsWindow)
        refreshSwitchLabels();
    // The selection passed is the current page's own entry in mPageSelections, so pointer and keys
    // move the same selection.
    if (mCurrentWindow->followPointer(*mCurrentSelection, mPointerOverButton))
        playSelectSound();
    mCurrentWindow->update();
    // Cleared after its use, so that it counts for one frame and has to be set anew before the
    // next followPointer().
    mPointerOverButton = false;
}

// The order of the draws is the layering: scenery, logo and character first, then the buttons or
// the open page over them.
void MainMenu::render() {
    Scene::render();
    mBaseSprite->draw();
    drawOnWholePixels(*mMountainsSprite);
    drawOnWholePixels(*mCloudSprite);
    // The second copy closes the gap the first leaves at the right. Its shift is 2 * 640 - 2 =
    // 1278, so the two overlap by 2 units and no seam opens between them; as a whole number, the
    // shift stays on whole units too.
    drawOnWholePixels(*mCloudSprite, std::trunc(2.0f * mCloudSprite->scale.x - 2.0f));
    drawOnWholePixels(*mTitleLogoSprite);
    if (mCharacterSprite)
        mCharacterSprite->draw();
    // A page or question over the main page hides its buttons (they peeked out around the
    // smaller windows).
    if (mCurrentWindow == &mMainWindow || !mCurrentWindow) {
        if (mButtonPlate)
            mButtonPlate->draw();
        // mMainWindow is not among the windows drawn below, so its widgets are drawn here, after
        // the plate that lies behind their labels.
        for (GameUIObject* widget : mMainWindow.mObjects)
            widget->draw();
    }
    // The same for the settings page under its two questions.
    const bool settingsCovered = mResetWindow.isVisible || mRestartNoticeWindow.isVisible;
    // The reset question and the restart notice come after the settings window in this list, so
    // they are drawn over it.
    for (GameUIWindow* window : {&mQuitWindow, &mHowToPlayWindow, &mSettingsWindow, &mCreditsWindow, &mResetWindow,
                                 &mRestartNoticeWindow}) {
        if (!window->isVisible)
            continue;
        if (window == &mSettingsWindow && settingsCovered)
            window->drawBackground();
        else
            window->draw();
    }
}

std::size_t MainMenu::selectionSlot(MainMenuPage page) {
    // The entries are kept in the order of the pages' making, not by page value (the restart
    // notice's value 7 lies past the seven entries).
    switch (page) {
    case PageQuit: return 1;
    case PageHowToPlay: return 2;
    case PageSettings: return 3;
    case PageCredits: return 4;
    case PageReset: return 5;
    case PageRestartNotice: return 6;
    // The main page and any value without a case share entry 0. windowOf() falls back to the main
    // window in the same way, so a new page needs a case in both.
    default: return 0;
    }
}

GameUIWindow* MainMenu::windowOf(MainMenuPage page) {
    switch (page) {
    case PageHowToPlay: return &mHowToPlayWindow;
    case PageSettings: return &mSettingsWindow;
    case PageCredits: return &mCreditsWindow;
    case PageQuit: return &mQuitWindow;
    case PageReset: return &mResetWindow;
    case PageRestartNotice: return &mRestartNoticeWindow;
    default: return &mMainWindow;
    }
}

// Binds in mCurrentWindow, so switchPage() has to set that first. A position past the window's
// last object is passed over without a word.
void MainMenu::subscribeButton(std::size_t position, void (MainMenu::*handler)(Event)) {
    if (position < mCurrentWindow->mObjects.size())
        mCurrentWindow->mObjects[position]->subscribe(EventGameUIButton, this, handler);
}

// First releases the window being left, then picks the window and selection of mPage, then binds
// the handlers and makes the widgets active.
void MainMenu::switchPage() {
    mActionTaken = false;
    mRebindPending = false;
    if (mCurrentWindow)
        for (GameUIObject* widget : mCurrentWindow->mObjects) {
            widget->deselect();
            widget->mActive = false;
            // Needed also when the same page is bound again, as after leaving from the main page
            // and coming back: without it each handler would be subscribed twice.
            widget->unsubscribe(EventGameUIButton, this);
        }
    mCurrentWindow = windowOf(mPage);
    // Points into mPageSelections, so every move is written to the page's own entry and a page
    // reopens with the button it was left on.
    mCurrentSelection = &mPageSelections[selectionSlot(mPage)];
    switch (mPage) {
    case PageMain:
        subscribeButton(0, &MainMenu::onPlayPressed);
        subscribeButton(1, &MainMenu::onHowToPlayPressed);
        subscribeButton(2, &MainMenu::onSettingsPressed);
        subscribeButton(3, &MainMenu::onCreditsPressed);
        subscribeButton(4, &MainMenu::onQuitPressed);
        break;
    case PageHowToPlay:
    case PageCredits:
        subscribeButton(0, &MainMenu::onBackPressed);
        break;
    case PageSettings:
        // The numbers are places in the window's mObjects; a widget added before one of them would
        // shift the handlers onto the wrong buttons.
        subscribeButton(0, &MainMenu::onBackPressed);
        subscribeButton(3, &MainMenu::onFullscreenToggled);
        subscribeButton(4, &MainMenu::onPostProcessingToggled);
        subscribeButton(5, &MainMenu::onVsyncToggled);
        subscribeButton(6, &MainMenu::onResetPressed);
        subscribeButton(7, &MainMenu::onTouchCalibrationPressed);
        break;
    case PageQuit:
        subscribeButton(0, &MainMenu::onBackPressed);
        subscribeButton(1, &MainMenu::onQuitConfirmed);
        break;
    case PageReset:
        subscribeButton(0, &MainMenu::onResetConfirmed);
        // onSettingsPressed() accepts nothing but id 10, so a button leading back to the settings
        // has to carry the id of the main page's "Settings".
        subscribeButton(1, &MainMenu::onSettingsPressed);
        break;
    case PageRestartNotice:
        subscribeButton(0, &MainMenu::onSettingsPressed);
        break;
    }
    // Together with the loop above this leaves the widgets of the page just left inactive and
    // those of the new page active.
    for (GameUIObject* widget : mCurrentWindow->mObjects)
        widget->mActive = true;
}

void MainMenu::playSelectSound() {
    if (mSelectSound)
        mSelectSound->play(0.0f, false);
}

void MainMenu::playPressSound() {
    if (mPressSound && mPressSound->mLoaded && mPressSound->mVolume != 0.0f)
        mPressSound->play(0.0f, false);
}

// Moves act on the press, while Enter, Space and Escape act on the release, so holding one of
// these down does not trigger it over and over.
void MainMenu::onInput(Event event) {
    if (event.kind != EventKey || !mCurrentWindow)
        return;
    const int code = event.key.code;
    const int status = event.key.status;
    // The two questions have their answers side by side and take left and right; the pages in
    // `upright` take up and down. How-to-play and credits are in neither group, so these keys do
    // nothing there.
    const bool sideways = mCurrentWindow == &mQuitWindow || mCurrentWindow == &mResetWindow;
    const bool upright = mCurrentWindow == &mMainWindow || mCurrentWindow == &mSettingsWindow ||
                         mCurrentWindow == &mRestartNoticeWindow;
    if (status == KeyPressed) {
        if (sideways && (code == vk::Left || code == 'A')) {
            selectPrevious();
            playSelectSound();
        } else if (sideways && (code == vk::Right || code == 'D')) {
            selectNext();
            playSelectSound();
        } else if (upright && (code == vk::Up || code == 'W')) {
            selectPrevious();
            playSelectSound();
        } else if (upright && (code == vk::Down || code == 'S')) {
            selectNext();
            playSelectSound();
        }
        return;
    }
    if (status != KeyReleased)
        return;
    if (code == vk::Enter || code == vk::Space) {
        // The selection is checked against this window's size, since it is a stored index and may
        // be past the end of a window with fewer objects.
        if (mCurrentSelection && *mCurrentSelection < mCurrentWindow->mObjects.size())
            mCurrentWindow->mObjects[*mCurrentSelection]->activate();
        playPressSound();
    } else if (code == vk::Escape) {
        goBack();
    }
}

// Keys are subscribed in enter(), before switchPage() has picked the page's selection, hence the
// check of both pointers.
void MainMenu::selectNext() {
    if (mCurrentWindow && mCurrentSelection)
        mCurrentWindow->moveSelection(*mCurrentSelection, 1);
}

void MainMenu::selectPrevious() {
    if (mCurrentWindow && mCurrentSelection)
        mCurrentWindow->moveSelection(*mCurrentSelection, -1);
}

// On the main page it does nothing, so Escape does not leave the menu.
void MainMenu::goBack() {
    // One step: a question of the settings page goes back to that page, any other page to the
    // main one.
    if (mCurrentWindow == &mResetWindow || mCurrentWindow == &mRestartNoticeWindow) {
        mResetWindow.isVisible = false;
        mRestartNoticeWindow.isVisible = false;
        openPage(PageSettings);
    } else if (mCurrentWindow != &mMainWindow) {
        backToMainPage();
    }
}

// The window shows from the next render() on, but mCurrentWindow stays the old one until update()
// rebinds. The page being left is not hidden here: the settings stay visible under their
// questions.
void MainMenu::openPage(MainMenuPage page) {
    windowOf(page)->isVisible = true;
    mPage = page;
    mRebindPending = true;
}

// The main window is missing from the list because it stays visible from enter() on; render()
// decides by mCurrentWindow whether its buttons are drawn.
void MainMenu::backToMainPage() {
    for (GameUIWindow* window :
         {&mQuitWindow, &mHowToPlayWindow, &mSettingsWindow, &mCreditsWindow, &mResetWindow, &mRestartNoticeWindow})
        window->isVisible = false;
    mPage = PageMain;
    mRebindPending = true;
}

void MainMenu::onPlayPressed(Event event) {
    // gEngine is checked here for goToLevelSelect() as well, which uses it without a check of its
    // own.
    if (event.gameUIButton.id != 7 || mMainWindow.mObjects.empty() ||
        event.gameUIButton.sender != mMainWindow.mObjects.front() || !gEngine)
        return;
    gEngine->startLevelEffects();
    goToLevelSelect();
}

void MainMenu::goToLevelSelect() {
    // Only names the next scene; without an overworld the menu stays.
    if (gEngine->mOverworld)
        gEngine->mNextScene = gEngine->mOverworld;
}

void MainMenu::onHowToPlayPressed(Event event) {
    if (event.gameUIButton.id == 5)
        openPage(PageHowToPlay);
}

void MainMenu::onSettingsPressed(Event event) {
    if (event.gameUIButton.id != 10)
        return;
    // This handler serves the main page's button and the way back from the two questions, so both
    // are hidden before the page opens.
    mResetWindow.isVisible = false;
    mRestartNoticeWindow.isVisible = false;
    openPage(PageSettings);
}

void MainMenu::onCreditsPressed(Event event) {
    if (event.gameUIButton.id == 11)
        openPage(PageCredits);
}

void MainMenu::onQuitPressed(Event event) {
    if (event.gameUIButton.id != 2)
        return;
    // The entry outlasts the page: without this, a "Yes" selected earlier and then left with
    // Escape would still be selected, and the next Enter would quit.
    mPageSelections[selectionSlot(PageQuit)] = 0;  // "No"
    openPage(PageQuit);
}

void MainMenu::onQuitConfirmed(Event event) {
    if (event.gameUIButton.id == 1 && gEngine)
        gEngine->mQuit = true;
}

void MainMenu::onBackPressed(Event event) {
    if (event.gameUIButton.id == 0)
        backToMainPage();
}

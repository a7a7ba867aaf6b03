// The level-select map's behaviour: entering and leaving, the per-frame update (tabs under the
// pointer, walking by keys or click, page turns at the side edges, the selected spot, hovering
// the texts), the key handler and starting a level.
#include "menus/Overworld.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/scenery/LevelSound.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "menus/MainMenu.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBand = 288.0f;  // the tab band: |y| below it

bool outsideBand(Vector2 point) {
    return point.y <= -kBand || point.y >= kBand;
}

void playAtFullVolume(const std::shared_ptr<Sound>& sound) {
    if (sound)
        sound->play(1.0f, false);
}

} // namespace

Vector2 Overworld::pointerPosition() const {
    const Vector2 m = gInput.getMouseWorldPosition();
    return Vector2(cameraPos.x + m.x / cameraZoom, cameraPos.y + m.y / cameraZoom);
}

bool Overworld::isOver(const Sprite& text, Vector2 point) {
    return text.position.x - text.scale.x <= point.x && point.x <= text.position.x + text.scale.x &&
           text.position.y - text.scale.y <= point.y && point.y <= text.position.y + text.scale.y;
}

std::int8_t Overworld::tabAt(float x) const {
    std::int8_t tab = x < -106.0f ? 1 : x > 106.0f ? 3 : 2;
    return static_cast<std::int8_t>(std::min<std::int32_t>(tab, std::max<std::int8_t>(mPageCount, 1)));
}

std::shared_ptr<Sound> Overworld::menuMusic() const {
    if (auto* menu = gEngine ? dynamic_cast<MainMenu*>(gEngine->mMainMenu) : nullptr)
        return menu->getMusic();
    // No main menu (a map on its own): the code cache holds one sound per file, the same sound
    // the main menu would play.
    return getSound(getGlobalFile("SplashScreen_Music"), true);
}

void Overworld::setWalkDirection(bool forward, bool bothEmitters) {
    for (std::size_t i = 0; i < (bothEmitters ? 2u : 1u); ++i)
        mEmitters[i]->setDirection(forward ? 0 : 1);
    setPlaybackDirection(menuMusic().get(), forward);
}

void Overworld::enter() {
    Scene::enter();
    gInput.subscribe(EventKey, this, &Overworld::onInput);
    mLastPointer = pointerPosition();
    if (gEngine)
        gEngine->setCursorAlpha(1.0f);
    makeEnterSprites();
    refreshLevelFiles();

    mRequestedPage = 0;
    openPage(mRequestedPage);
    mRequestedPage = 1;
    for (ParticleEmitter* emitter : mEmitters)
        emitter->warmUp();

    // The map's music loops as the main menu's does: a player may stay on a page for long.
    if (std::shared_ptr<Sound> music = menuMusic(); music && !music->isPlaying()) {
        music->play(0.0f, true);
        setPlaybackDirection(music.get(), true);
    }

    const std::string current = gEngine ? gEngine->mUserData.getCurrentLevel() : std::string();
    if (!current.empty() && hasLevelFile(current))
        mResumeText->position = Vector2(624.0f - mResumeText->scale.x, mResumeText->scale.y - 352.0f);  // a margin from the edges
    else
        mResumeText->position = Vector2(1920.0f, 330.0f);  // outside the view: nothing to resume
    refreshStartHint();
    mWasGamepadConnected = gInput.mGamepadConnected;
}

void Overworld::exit() {
    gInput.unsubscribe(EventKey, this);
    for (PictureSet& page : mPagePictures)
        page.letGo({});
    if (gEngine)
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
}

void Overworld::update() {
    if (gInput.mGamepadConnected != mWasGamepadConnected)
        refreshStartHint();
    mWasGamepadConnected = gInput.mGamepadConnected;

    Scene::update();
    for (ParticleEmitter* emitter : mEmitters)
        emitter->update();
    mBackground->update();
    for (Sprite* layout : mLayouts)
        if (layout)
            layout->update();

    const Vector2 p = pointerPosition();
    if (std::fabs(p.x - mLastPointer.x) >= 1.0f) {
        if (outsideBand(p)) {
            mRequestedPage = 0;
        } else if (mOpenPage != 0) {
            mRequestedPage = 127;
        } else {
            const std::int8_t tab = tabAt(p.x);
            if (tab != mRequestedPage)
                playAtFullVolume(mSelectSound);
            mRequestedPage = tab;
        }
    }
    if (mOpenPage == 0 && mRequestedPage >= 1 && mRequestedPage <= 3 && mRequestedPage != mHighlightedTab) {
        // Started again every frame, a highlight of several frames never got past its first.
        mOverlayShown = static_cast<std::size_t>(mRequestedPage - 1);
        mTabOverlays[mOverlayShown]->playAnimation("pulse", 0);
        mHighlightedTab = mRequestedPage;
    }
    mTabOverlays[mOverlayShown]->update();
    mTabIcons->update();
    mAvatar->update();
    mLastPointer = p;

    const float step = frameStep();
    // Down counts from the frame of the press: a held key walks for as long at any frame rate.
    Vector2 held;  // the axes a key drives in this frame
    if (mOpenPage != 0) {
        if (gInput.isDown(vk::Up) || gInput.isDown('W')) {
            mVelocity.y = mWalkSpeed;
            held.y = 1.0f;
            mWalkTarget = Vector2();
            setWalkDirection(true, true);
        } else if (gInput.isDown(vk::Down) || gInput.isDown('S')) {
            mVelocity.y = -mWalkSpeed;
            held.y = 1.0f;
            mWalkTarget = Vector2();
            setWalkDirection(false, true);
        }
        if (gInput.isDown(vk::Right) || gInput.isDown('D')) {
            mVelocity.x = mWalkSpeed;
            held.x = 1.0f;
            mWalkTarget = Vector2();
            setWalkDirection(true, true);
        } else if (gInput.isDown(vk::Left) || gInput.isDown('A')) {
            mVelocity.x = -mWalkSpeed;
            held.x = 1.0f;
            mWalkTarget = Vector2();
            setWalkDirection(false, true);
        }
    }

    if (mWalkTarget.x != 0.0f || mWalkTarget.y != 0.0f) {
        // A walk to a point goes straight at it and stops on it: the step is the frame's share of
        // the walk and never more than what is left (at a low frame rate it used to overshoot and
        // coast on under the friction, out of the spot's reach).
        const Vector2 d(mWalkTarget.x - mAvatar->position.x, mWalkTarget.y - mAvatar->position.y);
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        const float reach = mWalkSpeed * step;
        if (dist <= reach) {
            mAvatar->position = mWalkTarget;
            mWalkTarget = Vector2();
            mVelocity = Vector2();
        } else {
            mVelocity = Vector2(mWalkSpeed * d.x / dist, mWalkSpeed * d.y / dist);
            mAvatar->position.x += mVelocity.x * step;
            mAvatar->position.y += mVelocity.y * step;
            const bool forward = std::fabs(d.x) > std::fabs(d.y) ? d.x > 0.0f : d.y > 0.0f;
            setWalkDirection(forward, false);
        }
    } else if (mOpenPage != 0) {
        coast(step, held);
    } else {
        mAvatar->position.x += mVelocity.x * step;
        mAvatar->position.y += mVelocity.y * step;
    }

    if (mOpenPage != 0) {
        Vector2& at = mAvatar->position;
        if (at.x > mPageBounds[0]) {
            at.x = mPageBounds[0];
            if (mOpenPage < mPageCount) {
                mRequestedPage = static_cast<std::int8_t>(mOpenPage + 1);
                openPage(mRequestedPage);
            } else if (mVelocity.x > 0.0f) {
                mVelocity.x = 0.0f;
            }
        } else if (at.x < mPageBounds[2]) {
            at.x = mPageBounds[2];
            if (mOpenPage > 1) {
                mRequestedPage = static_cast<std::int8_t>(mOpenPage - 1);
                openPage(mRequestedPage);
            } else if (mVelocity.x < 0.0f) {
                mVelocity.x = 0.0f;
            }
        }
        if (at.y > mPageBounds[1]) {
            at.y = mPageBounds[1];
            if (mVelocity.y > 0.0f)
                mVelocity.y = 0.0f;
        } else if (at.y < mPageBounds[3]) {
            at.y = mPageBounds[3];
            if (mVelocity.y < 0.0f)
                mVelocity.y = 0.0f;
        }
    }

    mSelectedLevel.clear();
    const float reach = mAvatar->scale.x;
    if (mOpenPage != 0) {
        for (const auto& [level, spot] : mLevelPositions) {
            const float dx = spot.x - mAvatar->position.x, dy = spot.y - mAvatar->position.y;
            if (dx * dx + dy * dy <= reach * reach && pageOfLevel(level) == mOpenPage) {
                mSelectedLevel = level;
                break;
            }
        }
    }

    for (Sprite* text : {mBackText, mResumeText}) {
        if (isOver(*text, p)) {
            if (text->color.w < 1.0f)
                playAtFullVolume(mSelectSound);
            text->color.w = 1.0f;
        } else {
            text->color.w = 0.5f;
        }
    }
    mPageTimer += step;
}

void Overworld::coast(float step, Vector2 held) {
    // A key drives its axis at the walking speed; a free axis slows under the friction, taken
    // as a rate per second (mFriction per sixtieth) and integrated over the frame, so a tap slides
    // as far at any frame rate.
    const float rate = -std::log(mFriction) * 60.0f;
    const float decay = std::exp(-rate * step);
    const float glide = rate > 0.0f ? (1.0f - decay) / rate : step;
    auto move = [&](float& at, float& velocity, bool driven) {
        if (driven) {
            at += velocity * step;
        } else {
            at += velocity * glide;
            velocity *= decay;
        }
    };
    move(mAvatar->position.x, mVelocity.x, held.x != 0.0f);
    move(mAvatar->position.y, mVelocity.y, held.y != 0.0f);
}

void Overworld::openPage(std::int8_t& requested) {
    const std::int8_t old = mOpenPage;
    mOpenPage = requested;
    requested = 0;
    mWalkTarget = Vector2();

    static const char* const kParticles[3][2] = {
        {"assets/textures/Overworld_Particles_1_1.png", "assets/textures/Overworld_Particles_1_2.png"},
        {"assets/textures/Overworld_Particles_2_1.png", "assets/textures/Overworld_Particles_2_2.png"},
        {"assets/textures/Overworld_Particles_3_1.png", "assets/textures/Overworld_Particles_3_2.png"},
    };
    if (mOpenPage >= 1 && mOpenPage <= 3) {
        mPageBounds = pageBounds(mOpenPage);
        for (std::size_t i = 0; i < 2; ++i)
            mEmitters[i]->setTexture(getDataTexture(kParticles[mOpenPage - 1][i], true));
    }

    const float right = mPageBounds[0], left = mPageBounds[2], half = mAvatar->scale.x;
    Vector2& at = mAvatar->position;
    if (old == 0) {
        if (mOpenPage == 1)
            at = mLevelPositions["001"];
        else if (mOpenPage != 0)
            at.x = left + half;
    } else {
        // Closing counts as a turn too: the next opening of page 2 or 3 finds the avatar at
        // mid height.
        at.y = 0.0f;
        if (mOpenPage == 1)
            at.x = right - half;
        else if (mOpenPage == 3)
            at.x = left + half;
        else if (old == 1)
            at.x = left + half;
        else if (old == 3)
            at.x = right - half;
    }

    playAtFullVolume(mOpenPage == 0 ? mScrollCloseSound : mScrollOpenSound);

    mPageTimer = 0.0f;
}

void Overworld::startLevel(const std::string& level) {
    if (!gEngine || !isSelectable(level))
        return;
    gEngine->startLevelEffects();
    gEngine->loadLevel(level);
    if (std::shared_ptr<Sound> music = menuMusic(); music && music->mChannel)
        music->mChannel->stop();
}

void Overworld::backAction() {
    if (mOpenPage != 0) {
        const std::int8_t closed = mOpenPage;
        mRequestedPage = 0;
        openPage(mRequestedPage);
        // The closed page's tab stays the chosen one: Enter opens it again, the arrows move on from it.
        mRequestedPage = closed;
        return;
    }
    // Without a main menu there is nowhere to go back to (a switch to no scene shows nothing).
    if (!gEngine || !gEngine->mMainMenu)
        return;
    gEngine->startLevelEffects();
    gEngine->mNextScene = gEngine->mMainMenu;
}

void Overworld::onInput(Event event) {
    const int code = event.key.code;
    const int status = event.key.status;
    if (status != KeyReleased)
        return;
    const Vector2 p = pointerPosition();
    const bool click = code == vk::LeftButton;
    if (click && isOver(*mBackText, p)) {
        playAtFullVolume(mPressSound);
        backAction();
        return;
    }
    if (click && isOver(*mResumeText, p)) {
        playAtFullVolume(mPressSound);
        if (gEngine)
            startLevel(gEngine->mUserData.getCurrentLevel());
        return;
    }

    if (click || code == vk::Enter || code == vk::Space) {
        if (mOpenPage == 0) {
            // A click above or below the tabs opened a page only to close it again at once
            // (both scroll sounds): outside the band it opens nothing.
            if (!(click && outsideBand(p))) {
                if (gInput.mLastInputFromTouch) {
                    const std::int8_t tab = tabAt(gInput.getMouseWorldPosition().x);
                    if (tab != mRequestedPage)
                        playAtFullVolume(mSelectSound);
                    mRequestedPage = tab;
                } else if (mRequestedPage == 0 || mRequestedPage == 127) {
                    // The tab that shows highlighted, as a closed page leaves it.
                    mRequestedPage = mHighlightedTab >= 1 && mHighlightedTab <= mPageCount ? mHighlightedTab : 1;
                }
                openPage(mRequestedPage);
            }
        } else {
            if (!mSelectedLevel.empty() && isSelectable(mSelectedLevel)) {
                if (!click) {
                    startLevel(mSelectedLevel);
                } else {
                    const Vector2 spot = mLevelPositions[mSelectedLevel];
                    const float dx = p.x - spot.x, dy = p.y - spot.y, reach = mAvatar->scale.x;
                    if (dx * dx + dy * dy <= reach * reach)
                        startLevel(mSelectedLevel);
                }
            }
            if (click) {
                playAtFullVolume(mPressSound);
                mWalkTarget = p;
            }
        }
    }

    if (code == vk::Escape) {
        playAtFullVolume(mPressSound);
        backAction();
    } else if (click && outsideBand(p)) {
        if (mOpenPage != 0) {
            mRequestedPage = 0;
            openPage(mRequestedPage);
        }
    } else if (mOpenPage == 0) {
        if (code == vk::Right || code == 'D') {
            mRequestedPage = static_cast<std::int8_t>(std::min<std::int32_t>(mRequestedPage + 1, mPageCount));
        } else if (code == vk::Left || code == 'A') {
            mRequestedPage = static_cast<std::int8_t>(mRequestedPage - 1);
            if (mRequestedPage <= 0)
                mRequestedPage = 1;
        }
    }
}

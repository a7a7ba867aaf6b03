// The level-select map's data: construction, loading, the level table and the open-level
// rules, and the drawing.
#include "menus/Overworld.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "gameplay/level/FrameTime.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kMapPictures[3] = {"assets/textures/Overworld_Map_1.png", "assets/textures/Overworld_Map_2.png",
                                     "assets/textures/Overworld_Map_3.png"};

// The layout picture of the closed map (view 0) or of page `view` open, for `count` pages; empty
// for a page the count does not have. Only these are held: a picture each, not the sheets of
// every count (three layouts of 10.5 MB).
std::string layoutPicture(std::int32_t view, std::int32_t count) {
    // The count is used as an index without a check, so it must be 1 to 3; load clamps it. The
    // closed map and page 1 take their letter from it: view 0 of 2 pages gives
    // "Overworld_Layout_1_b.png".
    const char cells[3] = {'a', 'b', 'c'};
    char cell = cells[count - 1];
    std::int32_t picture = view == 0 ? 1 : view == 1 ? 2 : 3;
    if (view > count)
        return {};
    // Views 2 and 3 share picture number 3 and differ by letter. Page 2 of 2 gives "3_a", page 2
    // of 3 gives "3_b" and page 3 gives "3_c".
    if (view == 2)
        cell = count == 2 ? 'a' : 'b';
    else if (view == 3)
        cell = 'c';
    return "assets/textures/Overworld_Layout_" + std::to_string(picture) + "_" + cell + ".png";
}
const char* const kPageBackgrounds[3] = {"assets/textures/Overworld_BG_1.png", "assets/textures/Overworld_BG_2.png",
                                         "assets/textures/Overworld_BG_3.png"};

// The caller owns the sprite; those kept in members are deleted by the destructor.
Sprite* makeSprite(const char* picture) {
    return new Sprite(getDataTexture(picture, true), SquareMesh, basicShader);
}

AnimatedSprite* makeAnimatedSprite(const char* picture) {
    return new AnimatedSprite(getDataTexture(picture, true), SquareMesh, basicShader, true);
}

// A white text in the menu font, rendered once.
Sprite* makeText(std::int32_t size, const std::string& text) {
    // The font is itself a texture, and the sprite's shared pointer takes it over, so nobody
    // deletes it by hand. Colour and text are set before renderText because the picture is made
    // from them. refreshStartHint later casts the same texture back to change its text.
    auto* font = new FontTexture(size, 2, getGlobalFile("Font_Menu"));
    font->color = Color{255, 255, 255, 255};
    font->loadFont();
    font->setText(text);
    font->renderText();
    return new Sprite(std::shared_ptr<Texture>(font), SquareMesh, basicShader);
}

// Accepts plain digits only: "007" passes, while "-1", "12a" and an empty name do not.
bool isNumber(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Coordinates are pixels in the page's map picture, with y counted down from the top;
// layOutLevelTable turns them into scene positions. The rows follow pageOfLevel: ten levels each
// for pages 1 and 2, seven for page 3. The table is built on the first call and shared after that.
const std::array<Overworld::Spot, 27>& Overworld::levelTable() {
    static const std::array<Spot, 27> table = {{
        {"001", 280, 250},  {"002", 225, 460},  {"003", 490, 455},  {"004", 380, 715},  {"005", 710, 620},
        {"006", 810, 430},  {"007", 990, 235},  {"008", 1180, 430}, {"009", 1210, 730}, {"010", 1470, 535},
        {"011", 235, 315},  {"012", 470, 170},  {"013", 600, 400},  {"014", 415, 590},  {"015", 692, 722},
        {"016", 1030, 666}, {"017", 930, 435},  {"018", 1055, 225}, {"019", 1315, 380}, {"020", 1430, 605},
        {"021", 300, 550},  {"022", 530, 330},  {"023", 930, 420},  {"024", 660, 580},  {"025", 1030, 715},
        {"026", 1250, 550}, {"027", 1330, 250},
    }};
    return table;
}

std::int32_t Overworld::pageOfLevel(const std::string& level) {
    // Only the table's numeric names are read as numbers; any other name is on no page.
    if (!isNumber(level) || level.size() > 6)
        return 0;
    // Ten levels make a page, rounded up: 1 gives 10 / 10 = 1, 10 gives 19 / 10 = 1, 11 gives 20 /
    // 10 = 2 and 27 gives 36 / 10 = 3. "000" gives 0, which is no page. The limit of six digits
    // keeps the number well inside the result's range.
    const long n = std::strtol(level.c_str(), nullptr, 10);
    return static_cast<std::int32_t>((n + 9) / 10);
}

// Pages 1 and 3 mirror each other in x (246.15 and -544 against 544 and -246.15), and page 2 is
// symmetric about 0. Any other number, the closed map's 0 included, gets four zeros.
std::array<float, 4> Overworld::pageBounds(std::int32_t page) {
    switch (page) {
    case 1:
        return {246.15385f, 189.47369f, -544.0f, -189.47369f};
    case 2:
        return {387.87878f, 189.47369f, -387.87878f, -189.47369f};
    case 3:
        return {544.0f, 189.47369f, -246.15385f, -189.47369f};
    default:
        return {};
    }
}

Overworld::Overworld() = default;

// Frees what load and makeEnterSprites allocated. Deleting a null pointer does nothing, so layouts
// that the page count left out need no test here.
Overworld::~Overworld() {
    delete mBackground;
    for (AnimatedSprite* overlay : mTabOverlays)
        delete overlay;
    for (Sprite* layout : mLayouts)
        delete layout;
    delete mTabIcons;
    delete mAvatar;
    for (Sprite* page : mMapPages)
        delete page;
    for (Sprite* background : mPageBackgrounds)
        delete background;
    delete mStartHint;
    delete mBackText;
    delete mResumeText;
    delete mSelectMarker;
    delete mLockIcon;
    delete mStarIcon;
    for (ParticleEmitter* emitter : mEmitters)
        delete emitter;
}

// The order matters: sprites come first, then their scales, which the emitters read, then the
// shift of the outer pages, and only then the level positions, which need both. The page pictures
// are let go last.
void Overworld::load() {
    mWalkSpeed = 300.0f;
    mBackground = makeSprite("assets/textures/Overworld_BG.png");
    // layoutPicture indexes a table of three by this number, so a count of 0 becomes 1 and a count
    // of 5 becomes 3.
    const std::int32_t count = std::clamp<std::int32_t>(mPageCount, 1, 3);
    // An element's index is the value of mOpenPage it is drawn for, with 0 for the closed map.
    // Views beyond the page count stay without a sprite, which is why later loops test for null.
    for (std::size_t view = 0; view < mLayouts.size(); ++view)
        if (const std::string picture = layoutPicture(static_cast<std::int32_t>(view), count); !picture.empty())
            mLayouts[view] = makeSprite(picture.c_str());
    mTabIcons = makeAnimatedSprite("assets/textures/Overworld_Icons_small.png");
    for (std::size_t tab = 0; tab < mTabOverlays.size(); ++tab)
        mTabOverlays[tab] =
            makeAnimatedSprite(("assets/textures/Overworld_Layout_1_overlay_" + std::string(1, static_cast<char>('a' + tab)) + ".png").c_str());
    mAvatar = makeAnimatedSprite("assets/sprites/overworld_tavrin.png");
    // A page's picture belongs to its page: the closed map holds only its size.
    for (std::size_t i = 0; i < 3; ++i) {
        // The collector lives for one turn of the loop, so page i's picture lands in set i and can
        // be held or dropped without the other pages.
        CollectPictures collect(&mPagePictures[i]);
        mMapPages[i] = makeSprite(kMapPictures[i]);
    }

    // The layouts, the backdrop and the overlay cover the whole view; a page a third of its width.
    mBackground->scale = Vector2(640.0f, 360.0f);
    for (AnimatedSprite* overlay : mTabOverlays)
        overlay->scale = mBackground->scale;
    for (Sprite* layout : mLayouts)
        if (layout)
            layout->scale = mBackground->scale;
    mMapPages[1]->scale = Vector2(426.66666f, 240.0f);
    mMapPages[0]->scale = mMapPages[2]->scale = mMapPages[1]->scale;

    const char* const particles[2] = {"assets/textures/Overworld_Particles_1_1.png",
                                      "assets/textures/Overworld_Particles_1_2.png"};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* emitter = new ParticleEmitter(getDataTexture(particles[i], true));
        emitter->load();
        emitter->maxSize = 30.0f;
        emitter->minLifespan = 5.0f;
        emitter->maxLifespan = 10.0f;
        emitter->minVeloY = 0.0f;
        emitter->maxVeloY = 0.0f;
        // These two scale the emitter's own starting speeds instead of replacing them, so they
        // depend on the values it has after load.
        emitter->minVeloX *= 0.25f;
        emitter->maxVeloX /= 6.0f;
        emitter->minSize = 20.0f;
        emitter->minStartSizeDuration = 0.5f;
        emitter->spawnInterval = 2.0f;
        // With a page scale of 426.67 by 240 the offset ranges are 180 in y and 213.33 in x. The
        // page scales must be set before this loop.
        emitter->offSetYRange = mMapPages[0]->scale.y * 0.75f;
        emitter->particlePerEmission = 1;
        emitter->offSetXRange = mMapPages[0]->scale.x * 0.5f;
        emitter->warmUpTime = 5.0f;
        emitter->position = mMapPages[0]->position;
        mEmitters[i] = emitter;
    }

    mAvatar->load();
    mAvatar->scale = Vector2(48.0f, 48.0f);
    mAvatar->playAnimation("Idle", 0);
    mAvatar->position = Vector2();
    mTabIcons->load();
    mTabIcons->scale = Vector2(64.0f, 64.0f);
    mTabIcons->playAnimation("a", 0);
    mTabIcons->position = Vector2(-170.0f, 0.0f);
    mBackground->load();
    for (Sprite* layout : mLayouts)
        if (layout)
            layout->load();
    for (AnimatedSprite* overlay : mTabOverlays)
        overlay->load();

    // The outer pages move 160 to either side while the middle one stays. This has to happen
    // before layOutLevelTable, or the spots of pages 1 and 3 would sit 160 beside their pictures.
    mMapPages[0]->position.x -= 160.0f;
    mMapPages[2]->position.x += 160.0f;
    layOutLevelTable();
    // Only safe to do once layOutLevelTable has read the picture's size. holdPagePictures brings a
    // set back when its page opens.
    for (PictureSet& page : mPagePictures)
        page.letGo({});

    // Wording and scale are left to refreshStartHint, which chooses them by the input device.
    mStartHint = makeText(96, "");
    refreshStartHint();
    mStartHint->position = Vector2(0.0f, 300.0f);
    mStartHint->mScreenSpace = true;
    mBackText = makeText(128, "Back");
    mBackText->scale = fitToAspect(mBackText->texture.get(), Vector2(125.0f, 50.0f));
    // A sprite reaches its scale to each side of its position, so this puts the text flush in the
    // lower left corner of the view. A scale of (100, 50) gives (-540, -310), with edges at -640
    // and -360.
    mBackText->position = Vector2(mBackText->scale.x - 640.0f, mBackText->scale.y - 360.0f);
    mBackText->color.w = 0.5f;
    mResumeText = makeText(64, "Resume From Last Level");
    // At its own aspect inside its box (stretched to the box it read squashed).
    mResumeText->scale = fitToAspect(mResumeText->texture.get(), Vector2(160.0f, 30.0f));
    mResumeText->color.w = 0.5f;

    mSelectSound = getSound("assets/sound/MenuSounds/MainMenu_Select.wav", false);
    mPressSound = getSound("assets/sound/MenuSounds/PauseMenu_Press.wav", false);
    mScrollOpenSound = getSound("assets/sound/MenuSounds/Scroll_Open.wav", false);
    mScrollCloseSound = getSound("assets/sound/MenuSounds/Scroll_Close.wav", false);

    // The map starts closed, with page 1 as the one asked for.
    mOpenPage = 0;
    mRequestedPage = 1;
    refreshLevelFiles();
}

// The names are kept in a set because render asks about levels every frame, and a lookup there is
// cheaper than asking the file system. A level file that appears or goes away counts only after
// the next call.
void Overworld::refreshLevelFiles() {
    mLevelFiles.clear();
    for (const Spot& spot : levelTable())
        if (fileExists("assets/data/levels/" + std::string(spot.level) + ".arc"))
            mLevelFiles.insert(spot.level);
}

// Each call starts again from the pixel table, so calling it twice does not convert positions that
// are already converted.
void Overworld::layOutLevelTable() {
    mLevelPositions.clear();
    for (const Spot& spot : levelTable())
        mLevelPositions[spot.level] = Vector2(spot.x, spot.y);
    // The first page's picture gives the size for all three pages, so the conversion relies on the
    // maps sharing one pixel size.
    const std::shared_ptr<Texture>& picture = mMapPages[0]->texture;
    float width = picture ? static_cast<float>(picture->width) : 0.0f;
    float height = picture ? static_cast<float>(picture->height) : 0.0f;
    if (width <= 0.0f || height <= 0.0f) {
        // Every spot used to be divided by the missing picture's size of 0.
        std::printf("Overworld: %s is not loaded; the spots are laid out for %g x %g\n", kMapPictures[0],
                    static_cast<double>(kTablePictureWidth), static_cast<double>(kTablePictureHeight));
        width = kTablePictureWidth;
        height = kTablePictureHeight;
    }
    // Pixel 0 maps to the page's left edge and the full width to its right edge. For a page at x =
    // -160 with scale 426.67 these are -586.67 and 266.67. The y axis is flipped: pixel 0 is the
    // top edge, position.y + scale.y.
    for (auto& [level, spot] : mLevelPositions) {
        const std::int32_t page = pageOfLevel(level);
        // Pages past the third fall back on the first, as the level names past 30 do.
        const Sprite& sprite = *mMapPages[page >= 2 && page <= 3 ? static_cast<std::size_t>(page - 1) : 0];
        const Vector2 pixels = spot;
        spot.x = sprite.position.x - sprite.scale.x + 2.0f * sprite.scale.x * pixels.x / width;
        spot.y = sprite.position.y - sprite.scale.y + 2.0f * sprite.scale.y * (height - pixels.y) / height;
    }
}

// Can run on every entry: sprites that exist are reused, and only their places and scales are set
// again. It needs load first, since it copies from mTabIcons and mMapPages.
void Overworld::makeEnterSprites() {
    if (!mSelectMarker)
        mSelectMarker = makeSprite("assets/textures/Overworld_UI_Select.png");
    if (!mLockIcon)
        mLockIcon = makeSprite("assets/textures/ui_overworld_locked.png");
    if (!mStarIcon)
        mStarIcon = makeSprite("assets/textures/ui_overworld_star.png");
    for (Sprite* icon : {mSelectMarker, mLockIcon, mStarIcon})
        icon->scale = mTabIcons->scale;
    // The ring keeps inside the spot's own circle, clear of the number beside it.
    mSelectMarker->scale = mTabIcons->scale * 0.7f;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!mPageBackgrounds[i])
            mPageBackgrounds[i] = makeSprite(kPageBackgrounds[i]);
        mPageBackgrounds[i]->position = mMapPages[i]->position;
        mPageBackgrounds[i]->scale = mMapPages[i]->scale;
        // Both pictures move from the scene's set to page i's, so that holdPagePictures brings
        // back and drops the backdrop and the map together.
        for (const Sprite* sprite : {mPageBackgrounds[i], mMapPages[i]}) {
            mPictures.remove(sprite->texture.get());
            mPagePictures[i].add(sprite->texture);
        }
    }
}

// Holds the pictures of the open page alone: with mOpenPage at 2, set 1 is brought back while sets
// 0 and 2 are let go. The result tells whether the open page can be drawn yet; with the map closed
// all sets are let go and it is true.
bool Overworld::holdPagePictures() {
    bool up = true;
    for (std::size_t i = 0; i < mPagePictures.size(); ++i) {
        if (static_cast<std::int32_t>(i) + 1 == mOpenPage)
            up = mPagePictures[i].bringBack();
        else
            mPagePictures[i].letGo({&mPictures});
    }
    return up;
}

// Has to run again when a gamepad is connected or removed, because the wording names the button to
// press.
void Overworld::refreshStartHint() {
    const bool pad = gInput.mGamepadConnected;
    if (auto* font = dynamic_cast<FontTexture*>(mStartHint->texture.get())) {
        font->setText(pad ? "Press A to Start Level" : "Tap on Level Icon/Press Space to Start Level");
        font->renderText();
    }
    // A new text changes the picture's proportions, so the scale is fitted again after each
    // rendering.
    mStartHint->scale = fitToAspect(mStartHint->texture.get(), pad ? Vector2(300.0f, 30.0f) : Vector2(400.0f, 30.0f));
}

bool Overworld::hasLevelFile(const std::string& level) const {
    return mLevelFiles.count(level) != 0;
}

// A level without a file is never open, not even "001". Otherwise "001" needs no save at all,
// while the others must be in the save or be its current level.
bool Overworld::isUnlocked(const std::string& level) const {
    if (!hasLevelFile(level))
        return false;
    const UserData* save = gEngine ? &gEngine->mUserData : nullptr;
    return level == "001" || (save && (save->hasLevel(level) || level == save->getCurrentLevel()));
}

// Debug mode and cheats open locked levels, but not ones without a file. iconOf does not ask here,
// so such a level can be selected while it still shows its lock.
bool Overworld::isSelectable(const std::string& level) const {
    if (!hasLevelFile(level))
        return false;
    return isUnlocked(level) || (gEngine && (gEngine->mDebug || gEngine->mCheats));
}

// The lock is decided first, so best moves recorded for a level that is not open do not give it a
// star.
Overworld::SpotIcon Overworld::iconOf(const std::string& level) const {
    if (!isUnlocked(level))
        return SpotIcon::Lock;
    return gEngine && gEngine->mUserData.getBestMoves(level) ? SpotIcon::Star : SpotIcon::None;
}

// Draws from back to front, so the order of the calls decides what covers what: backdrop, layout,
// page, icons, marker, avatar and finally the corner texts.
void Overworld::render() {
    Scene::render();
    mBackground->draw();
    if (mOpenPage == 0)
        mTabOverlays[mOverlayShown]->draw();
    // The sign is tested before the cast, which would turn -1 into a huge index. The last test
    // skips a layout the page count does not have.
    if (mOpenPage >= 0 && static_cast<std::size_t>(mOpenPage) < mLayouts.size() && mLayouts[static_cast<std::size_t>(mOpenPage)])
        mLayouts[static_cast<std::size_t>(mOpenPage)]->draw();

    const float step = frameStep();
    const bool pageOpen = mOpenPage >= 1 && mOpenPage <= 3;
    // Page p is element p - 1: read as element p, page 3 ran past the arrays and pages 1 and 2
    // showed the next page's picture.
    const std::size_t index = pageOpen ? static_cast<std::size_t>(mOpenPage - 1) : 0;
    // Called in every frame, also with the map closed, because that is how the pictures of a page
    // just left are let go.
    const bool pageUp = holdPagePictures();
    // The page waits for its pictures and for ten frame steps on the timer: at a step of 0.016 it
    // appears from 0.16 on.
    if (pageOpen && pageUp && mPageTimer >= 10.0f * step) {
        mPageBackgrounds[index]->draw();
        mEmitters[0]->position = mMapPages[index]->position;
        mEmitters[0]->draw();
        mEmitters[1]->draw();
        mMapPages[index]->draw();
    }
    if (mPageTimer > 10.0f * step) {
        // With the map closed no table level matches page 0, so no icon is drawn.
        for (const auto& [level, spot] : mLevelPositions) {
            if (pageOfLevel(level) != mOpenPage)
                continue;
            const SpotIcon icon = iconOf(level);
            if (Sprite* sprite = icon == SpotIcon::Lock ? mLockIcon : icon == SpotIcon::Star ? mStarIcon : nullptr) {
                // One lock and one star sprite serve all spots: each is moved and drawn at once,
                // so its position afterwards is just that of the last spot.
                sprite->position = spot;
                sprite->draw();
            }
        }
    }
    if (pageOpen && !mSelectedLevel.empty() && isSelectable(mSelectedLevel)) {
        // The lookup cannot add an entry by accident: isSelectable passes only levels with a file,
        // and those names come from the same table as the positions.
        mSelectMarker->position = mLevelPositions[mSelectedLevel];
        mSelectMarker->draw();
        mStartHint->draw();
    }
    if (pageOpen)
        mAvatar->draw();
    // With a gamepad connected neither text is drawn.
    if (!gInput.mGamepadConnected) {
        mBackText->draw();
        mResumeText->draw();
    }
}

/*
 * Plays a scripted scene once the player's centre enters the object's area. loadGraphics builds
 * the sprites and reads the script into a command list; update watches for the trigger and calls
 * startCutscene, which hands over to runCommands. That loop sets flags and targets, queues moves
 * and returns at a sleep or a text; later updates ease toward the targets and call runCommands
 * again when the wait is over. mCurrent keeps the place in the script between calls, and
 * mSpeedFactor scales text, sleeps, moves, zoom and slides. When the list runs out, endCutscene
 * gives back the controls and the HUD.
 */
#include "gameplay/scenery/CutsceneObject.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "platform/audio/Fmod.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const TypeRegistration<CutsceneObject> gCutsceneObjectType(TypeFamily::Entity);

constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kMouseLeft = 1;
constexpr int kKeyF2 = 113;
constexpr float kCharacterTime = 1.0f / 60.0f;
constexpr float kPortraitSpeed = 2400.0f;
constexpr float kWindowSpeed = 300.0f;

std::uint8_t keyState(int code) {
    // The mask keeps the index within 0 to 255 whatever code is passed. Keys and the mouse button
    // are looked up in the same table.
    return gInput.mKeyStates[code & 0xFF];
}

// The caller owns the returned sprite; this class keeps such sprites in raw members and deletes
// them in its destructor.
Sprite* screenSprite(std::shared_ptr<Texture> texture, Vector2 scale, Vector2 at) {
    auto* sprite = new Sprite(std::move(texture), SquareMesh, basicShader);
    sprite->scale = scale;
    sprite->position = at;
    sprite->mScreenSpace = true;
    sprite->load();
    return sprite;
}

// The portrait properties are separate named fields so that each can have its own property row.
// These three tables let loops reach them by index 0 to 3, so their order must stay in step: entry
// 2 is portrait3 in all of them.
constexpr std::string CutsceneObject::*kPortraitFiles[] = {&CutsceneObject::portrait1, &CutsceneObject::portrait2,
                                                           &CutsceneObject::portrait3, &CutsceneObject::portrait4};
constexpr Vector2 CutsceneObject::*kPortraitScales[] = {&CutsceneObject::portrait1Scale, &CutsceneObject::portrait2Scale,
                                                        &CutsceneObject::portrait3Scale, &CutsceneObject::portrait4Scale};
constexpr Vector2 CutsceneObject::*kPortraitOffsets[] = {
    &CutsceneObject::portrait1PosOffset, &CutsceneObject::portrait2PosOffset, &CutsceneObject::portrait3PosOffset,
    &CutsceneObject::portrait4PosOffset};

float length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

CutsceneObject::CutsceneObject() = default;

// Only the raw sprite pointers need deleting; fonts and sounds are held by shared_ptr. Pointers
// still null, from an object never loaded or a portrait without a file, are harmless to delete.
CutsceneObject::~CutsceneObject() {
    delete mOverlay;
    for (AnimatedSprite* portrait : mPortraits)
        delete portrait;
    delete mDialogWindow;
    delete mTextLine;
    delete mForwardIcon;
}

const PropertyTable& CutsceneObject::properties() {
    // Built on the first call and shared by all instances after that.
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&CutsceneObject::cutsceneFile>("cutsceneFile"),
        propertyRow<&CutsceneObject::portrait1>("portrait1"),
        propertyRow<&CutsceneObject::portrait2>("portrait2"),
        propertyRow<&CutsceneObject::portrait3>("portrait3"),
        propertyRow<&CutsceneObject::portrait4>("portrait4"),
        propertyRow<&CutsceneObject::triggerTimes>("triggerTimes"),
        propertyRow<&CutsceneObject::playerID>("playerID"),
        propertyRow<&CutsceneObject::portrait1Scale>("portrait1Scale"),
        propertyRow<&CutsceneObject::portrait2Scale>("portrait2Scale"),
        propertyRow<&CutsceneObject::portrait3Scale>("portrait3Scale"),
        propertyRow<&CutsceneObject::portrait4Scale>("portrait4Scale"),
        propertyRow<&CutsceneObject::portrait1PosOffset>("portrait1PosOffset"),
        propertyRow<&CutsceneObject::portrait2PosOffset>("portrait2PosOffset"),
        propertyRow<&CutsceneObject::portrait3PosOffset>("portrait3PosOffset"),
        propertyRow<&CutsceneObject::portrait4PosOffset>("portrait4PosOffset"),
    });
    return table;
}

const PropertyTable& CutsceneObject::getProperties() const {
    return properties();
}

CutsceneObject* CutsceneObject::clone() const {
    // The new object starts with default values; no property of this one is carried over here.
    return new CutsceneObject();
}

const char* CutsceneObject::className() const {
    return kClassName;
}

const std::string& CutsceneObject::portraitFile(int index) const {
    return this->*kPortraitFiles[index];
}

Vector2 CutsceneObject::portraitScale(int index) const {
    return this->*kPortraitScales[index];
}

Vector2 CutsceneObject::portraitOffset(int index) const {
    return this->*kPortraitOffsets[index];
}

void CutsceneObject::loadGraphics() {
    // A second call would overwrite the raw sprite pointers and leak the first set.
    if (mGraphicsBuilt)
        return;
    Entity::loadGraphics();
    mOverlay = new Sprite(getTexture("assets/sprites/blackTranslucent.dds", true), SquareMesh, basicShader);
    mOverlay->scale = Vector2(1280.0f, 720.0f);
    // Starts fully transparent; update fades it toward mOverlayTarget, which the script switches
    // between 0 and 0.5.
    mOverlay->color.w = 0.0f;
    mOverlay->load();
    mOverlayTarget = 0.0f;
    mPlayCount = 0;

    for (int i = 0; i < kPortraits; ++i) {
        // A skipped portrait leaves its slot null, so every later use of mPortraits tests the
        // pointer first.
        if (portraitFile(i).empty() || !acceptsDataFile(portraitFile(i), "Picture"))
            continue;
        auto* portrait = new AnimatedSprite(getDataTexture(portraitFile(i), true), SquareMesh, basicShader, false);
        const Vector2 scale = portraitScale(i);
        const Vector2 offset = portraitOffset(i);
        portrait->scale = scale;
        portrait->mScreenSpace = true;
        portrait->load();
        // Portraits 1 and 2 are updated only when the script plays them; without this first
        // update they showed the whole sheet, every cell side by side, until then.
        portrait->update();
        // Off screen at the side each slides in from.
        const bool left = i % 2 == 0;
        // Scales are half-sizes, so with scale.x 200 and no offset the centre starts at -840 for
        // portraits 1 and 3 and at 840 for 2 and 4, which puts the inner edge exactly at 640 from
        // the middle. slidePortraits changes only x; the y chosen below stays.
        const float x = left ? offset.x - 640.0f - scale.x : scale.x + 640.0f + offset.x;
        const float y = i < 2 ? offset.y + 100.0f : offset.y + scale.y;
        portrait->position = Vector2(x, y);
        mPortraits[static_cast<std::size_t>(i)] = portrait;
    }

    mDialogWindow = screenSprite(getTexture("assets/sprites/Cutscene_DialogWindow.dds", true), Vector2(640.0f, 180.0f),
                                 Vector2(0.0f, -540.0f));

    mFont = std::make_shared<FontTexture>(97, 2, getGlobalFile("Font_CutsceneDialog"));
    mFont->loadFont();
    mFont->color = Color{0, 0, 0, 255};
    // Texture, size and position given here are only starting values: layoutDialogText reuses this
    // one sprite for each line of text and sets all three again before drawing.
    mTextLine = screenSprite(mFont, Vector2(200.0f, 20.0f),
                             Vector2(mDialogWindow->position.x, mDialogWindow->position.y - 75.0f));
    mFullText.clear();

    mForwardIcon = new Sprite(getTexture("assets/sprites/ui_cutscene_forward.png", true), SquareMesh, basicShader);
    mForwardIcon->scale = Vector2(64.0f, 64.0f);
    mForwardIcon->position = Vector2(mDialogWindow->position.x + mDialogWindow->scale.x,
                                     mDialogWindow->position.y - mDialogWindow->scale.y);
    mForwardIcon->load();

    parseScript();
    mGraphicsBuilt = true;
}

void CutsceneObject::parseScript() {
    // Cleared first so that each early return below leaves an empty list, which startCutscene
    // answers by ending the scene at once instead of leaving the player locked.
    mCommands.clear();
    if (cutsceneFile.empty())
        return;
    if (!acceptsDataFile(cutsceneFile, "Cutscene script"))
        return;
    const std::string shown = messageQuote(cutsceneFile);
    if (!fileExists(cutsceneFile)) {
        std::printf("Cutscene script not found: %s; the cutscene ends at once\n", shown.c_str());
        return;
    }
    const std::string text = readFile(cutsceneFile, true);
    if (text.empty()) {
        std::printf("Cutscene script %s is empty or not a file; the cutscene ends at once\n", shown.c_str());
        return;
    }
    const CutsceneScript script = parseCutsceneScript(text);
    if (!script.badLines.empty())
        std::printf("Cutscene script %s: %zu line(s) not understood and left out, the first line %zu\n",
                    shown.c_str(), script.badLines.size(), script.badLines.front());
    mCommands = script.commands;
    mReplayAfterRestart = script.replayAfterRestart;
    // Sounds are loaded now so that a play command only has to look up its key. If two loads share
    // a key, the later one replaces the earlier.
    for (const CutsceneSoundLoad& load : script.sounds)
        mSounds[load.key] = getDataSound(load.file, true);
}

Entity* CutsceneObject::findEntity(std::int32_t entityId) const {
    if (!scene)
        return nullptr;
    for (Entity* entity : scene->mEntities)
        if (entity->id == entityId)
            return entity;
    return nullptr;
}

void CutsceneObject::setPlayerLocked(bool locked) {
    // The cast gives null both for an id that is not found and for an entity that is not a Player,
    // and then nothing is locked or unlocked.
    if (auto* player = dynamic_cast<Player*>(findEntity(playerID))) {
        player->mInputEnabled = !locked;
        player->mIdleTimerRunning = !locked;
    }
}

void CutsceneObject::hideAll() {
    // Only the flags change here. The portraits and the window move to their hidden places in
    // slidePortraits and draw, which run their easing only while a scene is running.
    mPortraitShown.fill(false);
    mDialogShown = false;
    mTypewriter = false;
}

void CutsceneObject::startCutscene() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (level)
        level->mHudEnabled = false;
    mRunning = true;
    mSleepDuration = mSleepElapsed = 0.0f;
    // Counted at the start, so a scene that ends at once for lack of commands still uses up one of
    // its triggerTimes.
    ++mPlayCount;
    // Target and base begin equal and the speed is 0, so applyZoom stays idle until the script
    // asks for a zoom.
    mTargetZoom = mBaseZoom = scene ? scene->cameraZoom : 1.0f;
    mZoomSpeed = 0.0f;
    mSpeedFactor = 1.0f;
    hideAll();
    setPlayerLocked(true);
    if (mCommands.empty()) {
        endCutscene();
        return;
    }
    mCurrent = 0;
    runCommands();
}

void CutsceneObject::endCutscene() {
    if (gEngine)
        gEngine->mVignetteTarget = 0.0f;
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mHudEnabled = true;
    mRunning = false;
    hideAll();
    setPlayerLocked(false);
}

void CutsceneObject::runCommands() {
    while (mCurrent < mCommands.size()) {
        // The index moves on before the command runs, so after a sleep or text returns from this
        // loop the next call continues with the following command. Commands between two waits all
        // start in the same frame: a move, a camera pan and then a sleep of 2 set both moves going
        // together and read on two seconds later. A script that ends sooner stops those moves
        // where they are, since they advance only while the scene runs.
        const CutsceneCommand& command = mCommands[mCurrent++];
        switch (command.kind) {
        case CutsceneSleep:
            // Only a pause of some time waits; the update would never end any other.
            if (!(command.value > 0.0f && command.value <= kMaxCutsceneSleep))
                break;
            mSleepDuration = command.value;
            mSleepElapsed = 0.0f;
            return;
        case CutscenePlay: {
            Entity* target = findEntity(command.number);
            if (auto* sprite = target ? dynamic_cast<AnimatedSprite*>(target->graphic) : nullptr)
                sprite->playAnimation(command.text, command.flag, command.interrupt, command.framerate, 0u);
            break;
        }
        case CutsceneMoveEntity:
            // An entity that is not found must not be queued, because a move with a null target is
            // taken as a camera move. The move keeps the raw pointer, so the entity has to outlive
            // it.
            if (Entity* target = command.number != 0 ? findEntity(command.number) : nullptr)
                mMoves.push_back({target, command.vector, Vector2(), command.value});
            break;
        case CutsceneDialogWindow:
            mDialogShown = command.flag;
            break;
        case CutscenePortrait:
            // Script numbers run from 1 to 4. The parser drops lines with any other portrait
            // number, which is what keeps this index and the one below in range.
            mPortraitShown[static_cast<std::size_t>(command.number - 1)] = command.flag;
            break;
        case CutscenePortraitPlay:
            if (AnimatedSprite* portrait = mPortraits[static_cast<std::size_t>(command.number - 1)]) {
                portrait->playAnimation(command.text, command.flag, command.interrupt, command.framerate, 0u);
                // The per-frame loop in update starts at index 2, so for portraits 1 and 2 this
                // call is what makes the newly chosen animation visible.
                portrait->update();
            }
            break;
        case CutsceneText:
            // The text is typed and waits for a key even while the dialog window is hidden, so a
            // script has to show the window first for the text to be seen.
            mFullText = command.text;
            mTypewriter = true;
            return;
        case CutsceneCamera:
            mMoves.push_back({nullptr, command.vector, Vector2(), command.value});
            break;
        case CutsceneZoom:
            // A zoom of 0 or less collapses every sprite and divides picking by zero.
            if (!(command.value > 0.0f)) {
                std::printf("Cutscene zoom %g ignored; the camera keeps its zoom\n", static_cast<double>(command.value));
                break;
            }
            // Both values are multiplied by the starting zoom. With a base of 0.8, a zoom of 1.5
            // at speed 0.5 gives a target of 1.2 and 0.4 a second, so going there from 0.8 takes
            // one second.
            mTargetZoom = command.value * mBaseZoom;
            mZoomSpeed = command.speed * mBaseZoom;
            break;
        case CutsceneSoundPlay:
            if (const auto found = mSounds.find(command.number); found != mSounds.end() && found->second)
                found->second->play(command.value, false);
            break;
        case CutsceneSoundStop:
            if (const auto found = mSounds.find(command.number);
                found != mSounds.end() && found->second && found->second->mChannel)
                found->second->mChannel->stop();
            break;
        case CutsceneOverlay:
            mOverlayTarget = command.flag ? 0.5f : 0.0f;
            break;
        }
    }
    endCutscene();
}

void CutsceneObject::update() {
    Entity::update();
    if (!mRunning) {
        Entity* player = playerID != 0 ? findEntity(playerID) : nullptr;
        if (!player || !graphic)
            return;
        const Vector2 half = graphic->scale;
        // The area is a box centred on this object whose half-sizes are the graphic's scale. The
        // player counts as inside by its position alone, not by its own size.
        const bool inside = std::fabs(player->position.x - position.x) <= half.x &&
                            std::fabs(player->position.y - position.y) <= half.y;
        if (!inside) {
            // The player has to leave the area before the scene can start again; otherwise it
            // would replay as soon as it ended with the player still standing there. mArmed begins
            // true, so a player who starts inside triggers it without moving.
            mArmed = true;
            return;
        }
        auto* level = dynamic_cast<GridScene*>(scene);
        if (mArmed && mPlayCount < triggerTimes && level && (!level->mRestarted || mReplayAfterRestart)) {
            mArmed = false;
            startCutscene();
        }
        return;
    }

    const float dt = scaledFrameTime();
    if (mOverlay)
        mOverlay->color.w = moveToward(mOverlay->color.w, mOverlayTarget, dt);
    // The icon swings by a sine at 10 radians a second, about 0.63 seconds a cycle, between 39 and
    // 89 units past the window's right edge. Like the overlay fade, it ignores mSpeedFactor.
    mIconClock += 10.0f * dt;
    if (mForwardIcon && mDialogWindow)
        mForwardIcon->position =
            Vector2(mDialogWindow->position.x + mDialogWindow->scale.x + 64.0f + 25.0f * std::sin(mIconClock),
                    mDialogWindow->position.y - mDialogWindow->scale.y);
    for (std::size_t i = 2; i < mPortraits.size(); ++i)
        if (mPortraits[i])
            mPortraits[i]->update();
    // Read before the text and the sleep so that they use this frame's speed.
    readSpeedKeys(dt);
    if (mTypewriter) {
        runTypewriter(dt);
    } else if (mSleepDuration > 0.0f && mSleepElapsed < mSleepDuration) {
        mSleepElapsed += mSpeedFactor * dt;
        if (mSleepElapsed >= mSleepDuration) {
            // Reset before runCommands, which may set the next sleep; resetting afterwards would
            // cancel it. At speed factor 6 a sleep of 3 is over in half a second.
            mSleepDuration = mSleepElapsed = 0.0f;
            runCommands();
        }
    }
    // Runs after the commands, so a move queued in this frame also takes its first step in it.
    advanceMoves(dt);
    slidePortraits(dt);
    applyZoom(dt);
}

void CutsceneObject::readSpeedKeys(float dt) {
    if (gEngine && gEngine->mDebug && keyState(kKeyF2) == KeyHeld) {
        mSpeedFactor = 100.0f;
        return;
    }
    const bool held =
        keyState(kKeyEnter) == KeyHeld || keyState(kKeySpace) == KeyHeld || keyState(kMouseLeft) == KeyHeld;
    if (held) {
        mHoldTimer += dt;
        // A hold shorter than a second leaves the speed at 1, so a plain key press only acts on
        // the text. Letting go clears the timer, and the next hold counts from zero.
        if (mHoldTimer >= 1.0f) {
            mSpeedFactor = 6.0f;
            if (gEngine)
                gEngine->mVignetteTarget = 2.25f;
        }
    } else {
        if (gEngine)
            gEngine->mVignetteTarget = 0.0f;
        mHoldTimer = 0.0f;
        mSpeedFactor = 1.0f;
    }
}

void CutsceneObject::runTypewriter(float dt) {
    // Spends time gathered in earlier frames, one character for each 1/60 second; this frame's
    // time is added below and shows in the next. At 30 frames a second and normal speed that makes
    // two characters a frame. The time is also used up once the text is complete, so it does not
    // pile up.
    while (mTypewriterAccumulator >= kCharacterTime) {
        if (mShownText.size() < mFullText.size())
            mShownText.push_back(mFullText[mShownText.size()]);
        mTypewriterAccumulator -= kCharacterTime;
    }
    mTypewriterAccumulator += mSpeedFactor * dt;
    const bool complete = mShownText.size() >= mFullText.size();
    const bool pressed = keyState(kKeyEnter) == KeyPressed || keyState(kKeySpace) == KeyPressed ||
                         keyState(kMouseLeft) == KeyReleased;
    if (!((mSpeedFactor > 1.0f && complete) || pressed))
        return;
    // The first press during typing only fills in the rest: at 10 of 40 characters all 40 appear
    // and the scene keeps waiting. Another press goes on. At raised speed a complete text goes on
    // without a press.
    if (!complete) {
        mShownText = mFullText;
        return;
    }
    // All typing state is cleared before runCommands, which may set the next text straight away;
    // clearing later would wipe that text.
    mTypewriter = false;
    mFullText.clear();
    mShownText.clear();
    mTypewriterAccumulator = 0.0f;
    runCommands();
}

void CutsceneObject::advanceMoves(float dt) {
    for (CutsceneMove& move : mMoves) {
        const float left = length(move.remaining);
        // Finished moves stay in the list with nothing remaining. Skipping them also avoids
        // dividing by a length of zero below.
        if (left <= 0.0f)
            continue;
        // Ending once the distance travelled reached the distance still remaining stopped every
        // move halfway along its vector; a move now runs its whole vector and stops on its end.
        const float stepLength = std::min(move.speed * dt * mSpeedFactor, left);
        // With (30, 40) remaining, speed 100 and a frame of 0.1 seconds, the length is 50 and the
        // step length 10, so the step is (6, 8) and (24, 32) remains.
        const Vector2 step(move.remaining.x / left * stepLength, move.remaining.y / left * stepLength);
        if (move.target)
            move.target->position += step;
        else if (scene)
            scene->cameraPos += step;
        move.travelled += step;
        // The last step sets the remainder to exactly zero, since a subtraction could leave a
        // rounding scrap that keeps the move alive.
        move.remaining = stepLength >= left ? Vector2() : move.remaining - step;
    }
}

void CutsceneObject::slidePortraits(float dt) {
    const float reach = kPortraitSpeed * dt * mSpeedFactor;
    for (int i = kPortraits - 1; i >= 0; --i) {
        AnimatedSprite* portrait = mPortraits[static_cast<std::size_t>(i)];
        if (!portrait)
            continue;
        const Vector2 scale = portraitScale(i);
        // With scale.x 200 and no offset, portrait 1 rests at -440, its outer edge at -640. Coming
        // from -840 it covers 400 units, which takes a sixth of a second at 2400 units a second.
        const float shownLeft = scale.x - 640.0f + portraitOffset(i).x;
        const float shownRight = 640.0f - scale.x + portraitOffset(i).x;
        float target = 0.0f;
        if (mPortraitShown[static_cast<std::size_t>(i)]) {
            target = i % 2 == 0 ? shownLeft : shownRight;
            if (i % 2 == 1)
                portrait->color.w = moveToward(portrait->color.w, 1.0f, dt);
        } else if (i == 3) {
            // Portrait 4 hides by fading at its shown place, while the other three slide out
            // sideways.
            target = shownRight;
            portrait->color.w = moveToward(portrait->color.w, 0.0f, dt);
        } else {
            target = i % 2 == 0 ? -640.0f - scale.x : 640.0f + scale.x;
        }
        portrait->position.x = moveToward(portrait->position.x, target, reach);
    }
}

void CutsceneObject::applyZoom(float dt) {
    if (mZoomSpeed == 0.0f || !scene)
        return;
    scene->cameraZoom = moveToward(scene->cameraZoom, mTargetZoom, mZoomSpeed * dt * mSpeedFactor);
    // The exact comparison relies on moveToward returning the target itself once it is within
    // reach. A speed of 0 marks that no zoom is under way.
    if (scene->cameraZoom == mTargetZoom)
        mZoomSpeed = 0.0f;
}

void CutsceneObject::draw() {
    if (!mDialogWindow)
        return;
    if (!mRunning) {
        if (mDialogWindow->position.y < -2.0f * mDialogWindow->scale.y)
            mDialogWindow->draw();
        return;
    }
    if (mOverlay)
        mOverlay->draw();
    // Drawn from the last to the first, so portrait 1 lies over the others and the window, drawn
    // next, over them all.
    for (int i = kPortraits - 1; i >= 0; --i)
        if (AnimatedSprite* portrait = mPortraits[static_cast<std::size_t>(i)])
            portrait->draw();
    mDialogWindow->draw();
    // The window's half-height is 180, so it rests at -190 when shown and at -540 when hidden. The
    // 350 units between take a little under 1.2 seconds at 300 a second. The move happens here in
    // draw, not in update.
    const float windowTarget = mDialogShown ? -mDialogWindow->scale.y - 10.0f : -3.0f * mDialogWindow->scale.y;
    mDialogWindow->position.y =
        moveToward(mDialogWindow->position.y, windowTarget, kWindowSpeed * scaledFrameTime() * mSpeedFactor);
    if (!mDialogShown)
        return;
    layoutDialogText();
    if (!mShownText.empty() && mShownText.size() >= mFullText.size() && mForwardIcon)
        mForwardIcon->draw();
}

const std::shared_ptr<FontTexture>& CutsceneObject::lineFont(std::size_t index) {
    if (index == 0)
        return mFont;
    // Fonts are added until the wanted line has one: asking for index 2 with none made yet creates
    // two. They are kept for later texts. The returned reference points into the vector, so it
    // must be used before a call that makes it grow.
    while (mMoreLineFonts.size() < index) {
        auto font = std::make_shared<FontTexture>(97, 2, getGlobalFile("Font_CutsceneDialog"));
        font->loadFont();
        font->color = mFont->color;
        mMoreLineFonts.push_back(std::move(font));
    }
    return mMoreLineFonts[index - 1];
}

void CutsceneObject::layoutDialogText() {
    if (!mTextLine || !mFont || !mDialogWindow)
        return;
    mTextLine->position.y = mDialogWindow->position.y + 0.25f * mDialogWindow->scale.y;
    std::size_t begin = 0;
    bool first = true;
    // The test includes begin equal to the size, so an empty text or one ending in a line break
    // still gets its empty last line. For "ab", a break and "cd", begin goes 0, 3, 6 and the loop
    // stops after two lines.
    for (std::size_t index = 0; begin <= mShownText.size(); ++index) {
        std::size_t end = mShownText.find('\n', begin);
        if (end == std::string::npos)
            end = mShownText.size();
        // Each line keeps a texture of its own: drawn through one, every line was rendered
        // and uploaded again in every frame.
        const std::shared_ptr<FontTexture>& font = lineFont(index);
        font->setText(mShownText.substr(begin, end - begin));
        font->renderText();
        // At the rendered text's own aspect, ending left of the forward icon's corner.
        constexpr float kWidest = 487.0f;
        mTextLine->setTexture(font);
        mTextLine->scale = fitToAspect(font.get(), first ? Vector2(kWidest, 30.0f) : Vector2(kWidest, 20.0f));
        // Adding the half-width to -544 keeps every line's left edge at -544, however wide it is.
        // The widest line ends at 430.
        mTextLine->position.x = mTextLine->scale.x - 544.0f;
        mTextLine->draw();
        // The larger first line gets extra room below it. With half-heights of 30 and then 20, the
        // second line sits 75 units under the first and later lines follow 30 apart.
        if (first)
            mTextLine->position.y -= mTextLine->scale.y;
        mTextLine->position.y -= 1.5f * mTextLine->scale.y;
        first = false;
        begin = end + 1;
    }
}

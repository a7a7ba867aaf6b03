#include "gameplay/scenery/SunMoon.h"

#include "core/Engine.h"
#include "data/GlobalData.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// The smallest sky step: 36,000 colour entries for the whole cycle.
constexpr float kMinIncrementalAngle = 0.01f;

constexpr float kMinusRadiansPerDegree = -0.017453292f;
constexpr float kFramesPerSecond = 60.0f;  // the rate a step's turn is counted at

Vector3 plus(Vector3 a, Vector3 b) {
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 times(Vector3 a, float k) {
    return Vector3{a.x * k, a.y * k, a.z * k};
}

Vector3 globalRgb(const std::string& prefix) {
    return Vector3{getGlobalFloat(prefix + "_R"), getGlobalFloat(prefix + "_G"), getGlobalFloat(prefix + "_B")};
}

std::string spritePath(const char* key, const char* extension) {
    return getGlobalFile(key, "assets/sprites/", extension);
}

// The shader class has no int or vec3 setter; these need the program in use.
void setUniform3(const Shader& shader, const char* name, Vector3 value) {
    const GLint location = shader.uniformLocation(name);
    if (location >= 0)
        glUniform3f(location, value.x, value.y, value.z);
}

void setUniformInt(const Shader& shader, const char* name, std::int32_t value) {
    const GLint location = shader.uniformLocation(name);
    if (location >= 0)
        glUniform1i(location, value);
}

} // namespace

SunMoon::SunMoon() {
    isCollidable = false;
    dynamicLayer = false;
}

SunMoon::~SunMoon() {
    delete mPattern;
    delete mSun;
    delete mMoon;
}

bool SunMoon::hasSprites() const {
    return graphic && mSun && mMoon;
}

bool SunMoon::levelHasPlayer() const {
    const auto* level = dynamic_cast<const GridScene*>(scene);
    return level && level->mPlayer;
}

void SunMoon::initialize() {
    if (mIsSetUp)
        return;
    layer = dynamic_cast<GridScene*>(scene) ? scene->maxLayer
                                            : static_cast<std::uint32_t>(getGlobalInt("SunMoon_Layer"));
    mMaxTimer = mStepTimer = getGlobalFloat("SunMoon_MaxTimer");

    auto* background = new Sprite(getTexture(spritePath("SunMoon_BGSprite_Name", ".dds"), true), SquareMesh,
                                  basicShader);
    background->shader = gradientShader;
    if (gradientShader && gradientShader->program != 0)
        gradientShader->use();
    const std::int32_t height = getGlobalInt("SunMoon_BG_Height");
    const Vector2 camera = scene ? scene->cameraPos : Vector2();
    const float zoom = scene ? scene->cameraZoom : 1.0f;
    if (gEngine) {
        background->scale = Vector2(static_cast<float>(gEngine->mWidth), static_cast<float>(height));
        background->position =
            Vector2(camera.x, (static_cast<float>(gEngine->mHeight) + camera.y) * zoom + camera.y);
        if (gradientShader)
            setUniformInt(*gradientShader, "screenHeight", height);
    }
    setGraphic(background);

    mPattern = new Sprite(getTexture(spritePath("SunMoon_BGPatternSprite_Name", ".png"), true), SquareMesh,
                          basicShader);
    mPattern->mOwner = this;
    if (gEngine) {
        mPattern->scale = Vector2(static_cast<float>(gEngine->mWidth), static_cast<float>(gEngine->mWidth / 8 * 6));
        mPattern->position = background->position;
    }
    mPattern->color = Vector4(getGlobalFloat("SunMoon_BGPatternColor_R"), getGlobalFloat("SunMoon_BGPatternColor_G"),
                              getGlobalFloat("SunMoon_BGPatternColor_B"), getGlobalFloat("SunMoon_BGPatternColor_A"));
    mPattern->load();

    const Vector2 bodyScale(getGlobalFloat("SunMoon_SunMoonScale_X"), getGlobalFloat("SunMoon_SunMoonScale_Y"));
    for (auto [sprite, key] : {std::pair<AnimatedSprite**, const char*>{&mSun, "SunMoon_SunSprite_Name"},
                               std::pair<AnimatedSprite**, const char*>{&mMoon, "SunMoon_MoonSprite_Name"}}) {
        *sprite = new AnimatedSprite(getTexture(spritePath(key, ".dds"), true), SquareMesh, basicShader, true);
        (*sprite)->mOwner = this;
        (*sprite)->scale = bodyScale;
        (*sprite)->load();
        (*sprite)->playAnimation("Idle", 0u);
    }

    mEllipseOrigin = Vector2(getGlobalFloat("SunMoon_EllipseOrigin_X"), getGlobalFloat("SunMoon_EllipseOrigin_Y"));
    mEllipseScale = Vector2(getGlobalFloat("SunMoon_EllipseScale_X"), getGlobalFloat("SunMoon_EllipseScale_Y"));
    mAngle = getGlobalFloat("SunMoon_StartAngleDegree");
    if (!std::isfinite(mAngle)) {
        // Said once: every level start and restart, and the sky drawn ahead, read it again.
        tellAboutGlobal("SunMoon_StartAngleDegree", "SunMoon_StartAngleDegree is no finite angle; the sky starts at 0");
        mAngle = 0.0f;
    }
    mIncrementalAngle = getGlobalFloat("SunMoon_IncrementalAngleDegree");
    // 0 divided by zero and more than 90 left the colour tables empty; such a sky stands still.
    // A step far below a hundredth of a degree asked for colour tables of billions of entries.
    if (!(mIncrementalAngle >= kMinIncrementalAngle && mIncrementalAngle <= 90.0f)) {
        tellAboutGlobal("SunMoon_IncrementalAngleDegree",
                        "SunMoon_IncrementalAngleDegree must lie in [0.01, 90]; the sky stands still");
        mIncrementalAngle = 0.0f;
    }
    placeOnEllipse();
    buildColorTables();
    // A start angle outside the cycle indexed past the tables; the index wraps instead.
    const float perEntry = mIncrementalAngle > 0.0f ? mIncrementalAngle : 90.0f;
    // Reduced before the conversion: an angle of 1e36 degrees made an entry no int holds.
    const auto entry = static_cast<std::int32_t>(
        std::fmod(std::trunc(static_cast<double>(mAngle) / perEntry), static_cast<double>(mColorCount)));
    mColorIndex = ((entry % mColorCount) + mColorCount) % mColorCount;
    applySkyColors();
    mIsSetUp = true;
}

void SunMoon::start() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level || !level->mPlayer || mSubscribedPlayer)
        return;
    level->mPlayer->subscribe(EventTimeDirection, this, &SunMoon::onPlayerTimeDirection);
    mSubscribedPlayer = level->mPlayer;
}

void SunMoon::stop() {
    if (mSubscribedPlayer)
        mSubscribedPlayer->unsubscribe(EventTimeDirection, this);
    mSubscribedPlayer = nullptr;
    mKept.release();
    GridEntity::stop();
}

void SunMoon::onPlayerTimeDirection(Event event) {
    if (event.timeDirection.direction != 0)
        stepBackward();
    else
        stepForward();
}

void SunMoon::stepForward() {
    startTurning(true);
}

void SunMoon::stepBackward() {
    startTurning(false);
}

std::int32_t SunMoon::turnsPerStep() const {
    if (!(mMaxTimer > 0.0f) || !(mIncrementalAngle > 0.0f))
        return 0;
    return std::max(1, static_cast<std::int32_t>(std::ceil(mMaxTimer * kFramesPerSecond - 1e-3f)));
}

void SunMoon::startTurning(bool forward) {
    if (!hasSprites())
        return;
    // The step before ends where it would have, however soon this one comes.
    while (mTurnsLeft > 0) {
        turnOnce();
        --mTurnsLeft;
    }
    mStepTimer = 0.0f;
    mForward = forward;
    mTurnsLeft = turnsPerStep();
}

void SunMoon::turnOnce() {
    mAngle += mForward ? mIncrementalAngle : -mIncrementalAngle;
    placeOnEllipse();
    stepColorIndex();
    if (mAngle > 360.0f)
        mAngle -= 360.0f;
    if (mAngle < 0.0f)
        mAngle += 360.0f;
}

void SunMoon::update() {
    if (!hasSprites() || !levelHasPlayer())
        return;
    // Each step turns the sky by the turns of mMaxTimer seconds at 60 frames a second, spread
    // over that time. Counted in frames, the turn of a step followed the frame rate and every
    // stutter, so the same moves left the sky at another time of day from run to run.
    if (mTurnsLeft > 0) {
        mStepTimer += scaledFrameTime();
        const std::int32_t total = turnsPerStep();
        std::int32_t due = total;
        if (mStepTimer < mMaxTimer) {
            const float share = mStepTimer / mMaxTimer * static_cast<float>(total);
            due = std::clamp(static_cast<std::int32_t>(std::ceil(share - 1e-3f)), 1, total);
        }
        while (mTurnsLeft > 0 && total - mTurnsLeft < due) {
            turnOnce();
            --mTurnsLeft;
        }
    }
    mPattern->update();
    mSun->update();
    mMoon->update();
}

void SunMoon::draw() {
    for (std::size_t part = 0; part < keptParts(); ++part)
        drawPart(part);
}

void SunMoon::drawPart(std::size_t part) {
    if (!graphic || !mPattern || !mSun || !mMoon)
        return;
    if (part > 0) {
        (part == 1 ? mSun : mMoon)->draw();
        return;
    }
    if (isFirstDrawOfItsLevel()) {
        if (drawKept())
            return;
        // The frame left its clear to this draw.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    drawSky();
}

bool SunMoon::drawsWholeScreen() const {
    return gEngine && gEngine->mFillShortcuts && isVisible && graphic && mPattern && mSun && mMoon && dynamic_cast<const GridScene*>(scene) &&
           graphicsReady();
}

bool SunMoon::isFirstDrawOfItsLevel() const {
    return gEngine && gEngine->mFillShortcuts && scene == gEngine->mCurrentScene &&
           dynamic_cast<const GridScene*>(scene) &&
           scene->firstDrawnEntity() == this;
}

Entity::KeptDraw SunMoon::keptDraw(DrawKey& key, std::size_t part) const {
    const Sprite* background = dynamic_cast<const Sprite*>(graphic);
    if (!background || !mPattern || !mSun || !mMoon)
        return KeptDraw::No;
    if (part > 0)
        return (part == 1 ? mSun : mMoon)->appendDrawKey(key) ? KeptDraw::Still : KeptDraw::No;
    key.addInt(isVisible ? 1 : 0);
    key.addInt(glIsEnabled(GL_BLEND) ? 1 : 0);
    key.addInt(mColorIndex);
    return background->appendDrawKey(key) && mPattern->appendDrawKey(key) ? KeptDraw::Still : KeptDraw::No;
}

bool SunMoon::drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t part,
                         bool narrow) const {
    if (part == 0 || !mSun || !mMoon)
        return false;
    if (!(part == 1 ? mSun : mMoon)->viewportBounds(viewport, bounds, narrow))
        bounds[2] = bounds[3] = 0;
    return true;
}

bool SunMoon::gradientKey(DrawKey& key) const {
    const auto* background = dynamic_cast<const Sprite*>(graphic);
    if (!background || !background->shader || !background->coversScreen())
        return false;
    key.addInt(-2);  // a whole sky's key starts with the visibility: never the same
    key.addInt(isVisible ? 1 : 0);
    key.addInt(glIsEnabled(GL_BLEND) ? 1 : 0);
    key.addInt(mColorIndex);
    for (float value : {background->color.x, background->color.y, background->color.z, background->color.w})
        key.addFloat(value);
    key.addPointer(background->shader.get());
    key.addInt(background->shader->program);
    return true;
}

bool SunMoon::drawKept() {
    if (!mKept.fit())
        return false;
    DrawKey key;
    if (keptDraw(key, 0) != KeptDraw::Still)
        return false;
    // A sky that changes in two frames running (a cutscene's zoom, the camera moving) keeps its
    // gradient alone, which the camera does not move, and draws the pattern over the copy: a
    // screen fewer a frame than drawing both into the kept pixels and copying them. Once it
    // stays the same for a frame the pattern goes over the kept gradient, which costs no more.
    // A gradient that changes too (the sky turning after a step) is drawn with the pattern.
    DrawKey gradient;
    const bool gradientKept = !mKept.holds(key) && gradientKey(gradient) && gradient == mKeptGradient;
    if (gradientKept && !(key == mLastKey)) {
        if (!mKept.holds(gradient)) {
            mKept.beginRedraw();
            drawGradient();
            mKept.endRedraw(gradient);
        }
        mKept.copyIntoFrame();
        mPattern->draw();
        mLastKey = std::move(key);
        return true;
    }
    if (gradientKept && mKept.holds(gradient) && !glIsEnabled(GL_SCISSOR_TEST)) {
        mKept.beginRedraw(true);
        mPattern->draw();
        mKept.endRedraw(key);
    } else if (!mKept.holds(key)) {
        mKept.beginRedraw();
        drawSky();
        mKept.endRedraw(key);
        mKeptGradient.clear();
        gradientKey(mKeptGradient);
    }
    mKept.copyIntoFrame();
    mLastKey = std::move(key);
    return true;
}

bool SunMoon::drawAhead() {
    if (!graphic || !mPattern || !mSun || !mMoon)
        return true;
    if (mAheadPieces >= 2)
        return true;
    // Drawn whole or not at all: a scissor box would keep a part.
    if (glIsEnabled(GL_SCISSOR_TEST))
        return false;
    if (!mKept.fit())
        return true;
    DrawKey key;
    if (keptDraw(key, 0) != KeptDraw::Still)
        return true;
    // Half a sky is no kept sky: the key comes with the pattern, taken after it is drawn (a
    // picture's first bind uploads it, which gives it its name).
    if (mAheadPieces == 0) {
        mKept.beginRedraw();
        drawGradient();
        mKept.endRedraw(DrawKey{});
        mKeptGradient.clear();
        gradientKey(mKeptGradient);
    } else {
        mKept.beginRedraw(true);
        mPattern->draw();
        key.clear();
        keptDraw(key, 0);
        mKept.endRedraw(std::move(key));
    }
    mAheadPieces += 1;
    return mAheadPieces >= 2;
}

void SunMoon::takeKeptSky(SunMoon& ahead) {
    if (ahead.mAheadPieces >= 2) {
        mKept.swap(ahead.mKept);
        std::swap(mKeptGradient, ahead.mKeptGradient);
    }
}

void SunMoon::drawSky() {
    drawGradient();
    mPattern->draw();
}

void SunMoon::drawGradient() {
    // The gradient program is shared: its colours are this sky's only while this sky draws.
    applySkyColors();
    if (!isVisible)
        return;
    // The sky is the first thing drawn and covers the screen: opaque, blending it gave the
    // same pixels after reading every one behind it.
    const bool opaque = graphic->color.w >= 1.0f && glIsEnabled(GL_BLEND);
    if (opaque)
        glDisable(GL_BLEND);
    graphic->draw();
    if (opaque)
        glEnable(GL_BLEND);
}

void SunMoon::placeOnEllipse() {
    if (!mSun || !mMoon)
        return;
    const float sunTheta = (mAngle + 180.0f) * kMinusRadiansPerDegree;
    const float moonTheta = mAngle * kMinusRadiansPerDegree;
    mSun->position = Vector2(mEllipseOrigin.x + std::cos(sunTheta) * mEllipseScale.x,
                             mEllipseOrigin.y + std::sin(sunTheta) * mEllipseScale.y);
    mMoon->position = Vector2(mEllipseOrigin.x + std::cos(moonTheta) * mEllipseScale.x,
                              mEllipseOrigin.y + std::sin(moonTheta) * mEllipseScale.y);
}

void SunMoon::loadSkyColors() {
    mKeyColors = {globalRgb("SunMoon_DuskTopColor"),     globalRgb("SunMoon_DuskBottomColor"),
                  globalRgb("SunMoon_NoonTopColor"),     globalRgb("SunMoon_NoonBottomColor"),
                  globalRgb("SunMoon_DuskTopColor"),     globalRgb("SunMoon_DuskBottomColor"),
                  globalRgb("SunMoon_MidnightTopColor"), globalRgb("SunMoon_MidnightBottomColor")};
}

void SunMoon::buildColorTables() {
    mStepFraction = mIncrementalAngle / 90.0f;
    mStepsPerQuarter = mIncrementalAngle > 0.0f ? static_cast<std::int32_t>(std::trunc(90.0f / mIncrementalAngle)) : 1;
    mColorCount = 4 * mStepsPerQuarter;
    loadSkyColors();
    mColorSteps.clear();
    for (std::size_t i = 0; i < mKeyColors.size(); ++i) {
        const Vector3 next = mKeyColors[(i + 2) % mKeyColors.size()];
        mColorSteps.push_back(times(plus(next, times(mKeyColors[i], -1.0f)), mStepFraction));
    }
    mTopColors.clear();
    mBottomColors.clear();
    for (std::size_t phase = 0; phase < 4; ++phase) {
        for (std::int32_t k = 0; k < mStepsPerQuarter; ++k) {
            const auto along = static_cast<float>(k);
            mTopColors.push_back(plus(mKeyColors[2 * phase], times(mColorSteps[2 * phase], along)));
            mBottomColors.push_back(plus(mKeyColors[2 * phase + 1], times(mColorSteps[2 * phase + 1], along)));
        }
    }
}

void SunMoon::stepColorIndex() {
    mColorIndex += mForward ? 1 : -1;
    if (mColorIndex >= mColorCount)
        mColorIndex -= mColorCount;
    if (mColorIndex < 0)
        mColorIndex += mColorCount;
    applySkyColors();
}

void SunMoon::applySkyColors() {
    auto* background = dynamic_cast<Sprite*>(graphic);
    // Without a GL context (logic tests) no program is built and there is nothing to set.
    if (!background || !background->shader || background->shader->program == 0 || mTopColors.empty())
        return;
    background->shader->use();
    const auto index = static_cast<std::size_t>(mColorIndex);
    setUniform3(*background->shader, "colorTop", mTopColors[index]);
    setUniform3(*background->shader, "colorBottom", mBottomColors[index]);
}

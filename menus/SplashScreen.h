// The first scene of every run: two logos and the input-hint picture, each faded in and out on
// one full-view sprite, then the switch to the scene that follows (the main menu). Enter or
// Space skips the second logo and the hint (in debug builds at any time); the first logo
// always shows. A level without a next level returns here, and the sequence plays again; its
// pictures are let go at its end and decoded again, on a worker, when it next shows.
#pragma once
#include "graphics/Sprite.h"
#include "scene/Scene.h"

#include <memory>

class Sound;
class Texture;

class SplashScreen : public Scene {
public:
    static constexpr const char* kClassName = "SplashScreen";

    SplashScreen();
    ~SplashScreen() override;

    const char* className() const override { return kClassName; }
    // The pictures and the logo sound.
    void load() override;
    // Starts the sequence from the first logo; Escape cannot pause meanwhile.
    void enter() override;
    void exit() override;
    // Runs the timeline on gameplay time.
    void update() override;
    // The one picture only.
    void render() override;

    Scene* mFollowingScene = nullptr;   // requested at the end (the engine sets the main menu)
    bool mDone = false;                 // the switch has been requested
    float mElapsed = 0.0f;              // gameplay seconds since enter
    std::shared_ptr<Texture> mLogo1Texture;
    std::shared_ptr<Texture> mLogo2Texture;
    std::shared_ptr<Texture> mInputHintTexture;
    std::shared_ptr<Texture> mLogo4Texture;  // loaded at the start, never shown
    Sprite mLogoSprite;
    std::shared_ptr<Sound> mLogoSound;  // plays with the second logo
};

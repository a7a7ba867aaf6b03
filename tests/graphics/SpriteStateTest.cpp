// What a sprite's draw leaves out when it would change nothing keeps the picture: white sprites
// draw with the untinted program, and uniforms are sent only when their value changes.
#include "GraphicsFixture.h"

#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <GL/glew.h>

#include <memory>

namespace {

using gfxtest::Pixel;

class SpriteStateTest : public gfxtest::GraphicsTest {
protected:
    void TearDown() override {
        sprite.reset();
        GraphicsTest::TearDown();
    }
    // A sprite of `file` that fills, turns and filters: no pixel lands on a texel's centre.
    void makeSprite(const std::string& file) {
        sprite = std::make_unique<Sprite>(getTexture(folder.file(file), true), SquareMesh, basicShader);
        sprite->load();
        ASSERT_TRUE(sprite->loaded);
        sprite->scale = Vector2{153.5f, 91.25f};
        sprite->position = Vector2{13.3f, -7.7f};
        sprite->angle = 0.37f;
        sprite->refreshRotation();
    }
    // The sprite blended over a backdrop; the bytes around the window's centre.
    std::vector<std::uint8_t> drawnOverBackdrop() {
        glClearColor(0.2f, 0.45f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        sprite->draw();
        return pixelsAroundCentre(420, 300);
    }

    testkit::TempDir folder;
    std::unique_ptr<Sprite> sprite;
};

std::size_t bytesThatDiffer(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

TEST_F(SpriteStateTest, AWhiteSpriteDrawsUntintedWithThePixelsOfTheTintedProgram) {
    ASSERT_NE(basicShader->untinted(), nullptr);
    // basicShader's product alone, without the untinted block.
    folder.write("tinted.fs", "#version 130\nin vec2 uv;\nuniform sampler2D diffuse;\nuniform vec4 color;\n"
                              "out vec4 fragColor;\nvoid main() {\n    fragColor = texture(diffuse, uv) * color;\n}\n");
    auto tinted = std::make_shared<Shader>("./assets/shaders/basicShader.vs", folder.file("tinted.fs"));
    ASSERT_TRUE(tinted->load());
    EXPECT_EQ(tinted->untinted(), nullptr);
    gfxtest::writeRampPng(folder.file("ramp.png"), 37, 23);
    makeSprite("ramp.png");

    const std::vector<std::uint8_t> untinted = drawnOverBackdrop();
    EXPECT_EQ(gCurrentShader, basicShader->untinted());
    EXPECT_FALSE(gfxtest::near(pixelAt(640, 360), Pixel{51, 115, 178, 255}, 2)) << "the sprite covers the centre";
    sprite->shader = tinted;
    EXPECT_EQ(bytesThatDiffer(drawnOverBackdrop(), untinted), 0u);
    EXPECT_EQ(gCurrentShader, tinted.get());

    // Any other colour is multiplied in.
    sprite->shader = basicShader;
    sprite->color = Vector4{1.0f, 1.0f, 1.0f, 0.999f};
    drawnOverBackdrop();
    EXPECT_EQ(gCurrentShader, basicShader.get());
}

TEST_F(SpriteStateTest, AColourSetByNameOrLostToARelinkIsSentAgain) {
    const Pixel kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};
    gfxtest::writeQuadrantPng(folder.file("white.png"), 8, 8, kWhite, kWhite, kWhite, kWhite);
    makeSprite("white.png");
    sprite->color = Vector4{1.0f, 0.0f, 0.0f, 1.0f};
    drawnOverBackdrop();
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), kRed));

    // Set behind the sprite's back: the same colour at the next draw must reach the program.
    basicShader->use();
    basicShader->setVector4("color", Vector4{0.0f, 1.0f, 0.0f, 1.0f});
    drawnOverBackdrop();
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), kRed)) << "after a set by name";

    // A program linked again starts with every uniform at zero: a transparent sprite.
    basicShader->release();
    ASSERT_TRUE(basicShader->load());
    drawnOverBackdrop();
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), kRed)) << "after a relink";
}

} // namespace

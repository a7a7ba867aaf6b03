// Meshes, shaders, textures and the caches that share them: one object per key, the uploads
// that used to go wrong, and the one-line failures that leave an object inert.
#include "GraphicsFixture.h"

#include "audio/Sound.h"
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

using gfxtest::Pixel;

// Checks graphics resources by asking OpenGL what it holds (buffer sizes and contents, texture
// pixels, wrap modes, drawn pixels) and comparing that with the C++ objects' own fields. Most
// picture tests write small PNGs into a temporary folder, load them through Texture or a cache,
// and read the result back. Failures are judged by the captured stdout or stderr text together
// with the state the object is left in. SquareMesh, TriangleMesh, basicShader and gradientShader
// are shared by the tests, so a test that alters one has to leave it usable for the next.
class ResourceTest : public gfxtest::GraphicsTest {};

// Reads level 0 back row by row, so pixel (x, y) is at y * width + x: in a 6 x 2 picture, index 5
// ends the first row. The texture must already be uploaded, and Pixel must be exactly four bytes
// in r, g, b, a order because GL writes straight into the vector. The texture stays bound
// afterwards.
std::vector<Pixel> textureImage(const Texture& texture) {
    std::vector<Pixel> pixels(static_cast<std::size_t>(texture.width * texture.height));
    glBindTexture(GL_TEXTURE_2D, texture.textureName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_F(ResourceTest, FirstUploadFillsTheBuffersWithEveryVertex) {
    GLint bytes = 0;
    // The size query answers for whichever buffer is bound to GL_ARRAY_BUFFER, so each query needs
    // its own bind first.
    glBindBuffer(GL_ARRAY_BUFFER, SquareMesh->positionBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // A vertex takes two 4-byte floats, so four vertices make 32 bytes; the triangle below makes
    // 24.
    EXPECT_EQ(bytes, 4 * 8);
    glBindBuffer(GL_ARRAY_BUFFER, TriangleMesh->texCoordBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 3 * 8);
    EXPECT_EQ(SquareMesh->vertexCount, 4);
}

// What the texture-coordinate buffer holds, as the GPU reads it.
std::vector<Vector2> bufferedTexCoords(const Mesh& mesh) {
    std::vector<Vector2> coords(static_cast<std::size_t>(mesh.vertexCount));
    glBindBuffer(GL_ARRAY_BUFFER, mesh.texCoordBuffer);
    // The read is sized by vertexCount, not by the buffer. Were the buffer shorter, GL would raise
    // an error and write nothing, leaving the coordinates as constructed, and the comparison would
    // fail.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(coords.size() * sizeof(Vector2)), coords.data());
    return coords;
}

TEST_F(ResourceTest, FrameCoordinatesPointAtOneCell) {
    // A quad of the test's own, so the shared SquareMesh keeps its coordinates. It is uploaded
    // first so that there is a buffer to read back after each change.
    auto quad = makeQuadMesh();
    quad->upload();
    // Frames count from 0 along the rows. Frame 5 of 4 columns and 2 rows is column 5 % 4 = 1, row
    // 5 / 4 = 1, hence u from 0.25 to 0.5 and v from 0.5 to 1. With 0 columns the expected cell is
    // the whole picture, with no division by zero.
    struct Case {
        float frame, columns, rows;
        Vector2 topLeft, bottomRight;
    };
    // A repeated cell sends nothing; the buffer must still follow every change.
    const Case cases[] = {
        {5, 4, 2, {0.25f, 0.5f}, {0.5f, 1.0f}},
        {0, 0, 3, {0.0f, 0.0f}, {1.0f, 1.0f}},
        {3, 4, 2, {0.75f, 0.0f}, {1.0f, 0.5f}},
        {3, 4, 2, {0.75f, 0.0f}, {1.0f, 0.5f}},
        {5, 4, 2, {0.25f, 0.5f}, {0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        quad->setFrameUV(c.frame, c.columns, c.rows);
        EXPECT_EQ(quad->texCoords[0], c.topLeft) << c.frame;
        EXPECT_EQ(quad->texCoords[2], c.bottomRight) << c.frame;
        // Corners run top left, bottom left, bottom right, top right, so 1 and 3 each mix the
        // coordinates of the two given corners.
        EXPECT_EQ(quad->texCoords[1], (Vector2{c.topLeft.x, c.bottomRight.y}));
        EXPECT_EQ(quad->texCoords[3], (Vector2{c.bottomRight.x, c.topLeft.y}));
        EXPECT_EQ(bufferedTexCoords(*quad), quad->texCoords) << c.frame;
    }
    // The extent starts again from (0, 0), whatever cell was set before, and may pass 1, which
    // tiles the picture three times across and twice down.
    quad->setUVExtent(Vector2{3.0f, 2.0f});
    EXPECT_EQ(quad->texCoords, (std::vector<Vector2>{{0, 0}, {0, 2}, {3, 2}, {3, 0}}));
    EXPECT_EQ(bufferedTexCoords(*quad), quad->texCoords);
}

// Both setters describe four corners, and a mesh with three coordinates has no index 3 to write.
// They must leave it alone, also because other users of this shared mesh would see the change.
TEST_F(ResourceTest, TriangleKeepsItsThreeCoordinatesUnderFrameChanges) {
    const std::vector<Vector2> before = TriangleMesh->texCoords;
    TriangleMesh->setFrameUV(5, 4, 2);
    TriangleMesh->setUVExtent(Vector2{2.0f, 2.0f});
    EXPECT_EQ(TriangleMesh->texCoords, before);
}

TEST_F(ResourceTest, EveryShaderFileCompilesAndLinks) {
    struct Program {
        const char* vertex;
        const char* fragment;
        const char* geometry;
    };
    const Program programs[] = {
        {"basicShader.vs", "basicShader.fs", ""},         {"basicShader.vs", "debugShader.fs", ""},
        {"basicShader.vs", "editorShader.fs", ""},        {"basicShader.vs", "debugCollisionShader.fs", ""},
        {"basicShader.vs", "gradientShader.fs", ""},      {"postprocessing.vs", "postprocessing.fs", ""},
        {"postprocessing.vs", "basicShader.fs", ""},
        {"particle.vs", "particle.fs", "particle.gs"},    {"particlePetal.vs", "particle.fs", "particle.gs"},
        {"particleEmber.vs", "particle.fs", "particle.gs"},
        {"particleAnimatedBubble.vs", "particle.fs", "particleAnimatedBubble.gs"},
    };
    const std::string dir = "./assets/shaders/";
    for (const Program& p : programs) {
        // Without a geometry stage the path has to be empty; adding the folder regardless would
        // name the folder itself as a shader file.
        Shader shader(dir + p.vertex, dir + p.fragment, p.geometry[0] ? dir + p.geometry : "");
        testing::internal::CaptureStdout();
        EXPECT_TRUE(shader.load()) << p.vertex << " " << p.fragment;
        // Compile and link errors are printed to stdout, so silence is checked as well as the
        // return value.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(shader.hasGeometry, p.geometry[0] != 0);
        // GL gives location -1 for a uniform the linked program does not use, and ignores values
        // sent there. Such a program would link and still draw everything untransformed.
        EXPECT_NE(shader.transformLocation, -1) << p.vertex;
    }
}

// The start-up builds only the basic program before its first frame; a program left for later
// is built by its first use if that comes first, and draws as one built at once.
TEST_F(ResourceTest, AProgramLeftToItsFirstUseDrawsAsOneBuiltAtOnce) {
    // Another test may have built this program already; releasing it makes the unloaded check
    // below meaningful.
    gradientShader->release();
    loadFirstFrameResources();
    EXPECT_TRUE(basicShader->loaded);
    EXPECT_FALSE(gradientShader->loaded);
    gradientShader->use();
    EXPECT_TRUE(gradientShader->loaded);
    EXPECT_NE(gradientShader->program, 0u);

    testkit::TempDir folder;
    gfxtest::writeRampPng(folder.file("ramp.png"), 32, 32);
    const std::string dir = "./assets/shaders/";
    auto atOnce = std::make_shared<Shader>(dir + "basicShader.vs", dir + "basicShader.fs");
    auto later = std::make_shared<Shader>(dir + "basicShader.vs", dir + "basicShader.fs");
    ASSERT_TRUE(atOnce->load());
    // Nothing is built here; the sprite's draw in the loop is the first use.
    later->loadAtFirstUse();
    std::vector<std::vector<std::uint8_t>> drawn;
    for (const std::shared_ptr<Shader>& shader : {atOnce, later}) {
        Sprite sprite(getTexture(folder.file("ramp.png"), false), SquareMesh, shader);
        sprite.scale = Vector2{100.0f, 60.0f};
        // Unequal channels and partial alpha make the colour matter: a late-built program that
        // missed its first uniforms would draw different pixels.
        sprite.color = Vector4{1.0f, 0.5f, 0.75f, 0.8f};
        clear();
        sprite.draw();
        drawn.push_back(pixelsAroundCentre(240, 160));
    }
    EXPECT_TRUE(later->loaded);
    EXPECT_TRUE(drawn[0] == drawn[1]);
    // Two blank images would also be equal, so at least one byte must differ from zero.
    EXPECT_NE(std::count(drawn[1].begin(), drawn[1].end(), std::uint8_t{0}), static_cast<long>(drawn[1].size()));
}

TEST_F(ResourceTest, MissingShaderFilePrintsBothLogsAndStaysUnloaded) {
    Shader shader("./assets/shaders/basicShader.vs", "./assets/shaders/noSuchShader.fs");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(shader.load());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error: Shader compilation failed: "), std::string::npos) << printed;
    // The link is still attempted after a failed compile, which is why both messages are expected
    // from one load.
    EXPECT_NE(printed.find("Error: Program linking failed: "), std::string::npos) << printed;
    EXPECT_FALSE(shader.loaded);
    // A sprite on it does not become loaded.
    testkit::TempDir folder;
    gfxtest::writeQuadrantPng(folder.file("t.png"), 4, 4, {}, {}, {}, {});
    auto broken = std::make_shared<Shader>("./assets/shaders/basicShader.vs", "./assets/shaders/noSuchShader.fs");
    // The picture exists and the mesh is sound, so the shader alone keeps this sprite from
    // becoming loaded.
    Sprite sprite(getTexture(folder.file("t.png"), false), SquareMesh, broken);
    testing::internal::CaptureStdout();
    sprite.load();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(sprite.loaded);
}

TEST_F(ResourceTest, TexturesUploadAsTheyShowWhateverTheirPixelLayout) {
    testkit::TempDir folder;
    // Five pixels of one or three bytes do not fill a multiple of four bytes, so row padding taken
    // for pixels would show up as wrong colours.
    gfxtest::writePalettePng(folder.file("palette.png"), 5, 3, Pixel{10, 200, 30, 255});
    Texture palette(folder.file("palette.png"));
    ASSERT_TRUE(palette.load());
    EXPECT_EQ(palette.width, 5);
    EXPECT_EQ(palette.height, 3);
    for (const Pixel& p : textureImage(palette))
        EXPECT_TRUE(gfxtest::near(p, Pixel{10, 200, 30, 255}, 0));

    gfxtest::writeQuadrantPng(folder.file("rgba.png"), 6, 2, Pixel{255, 0, 0, 128}, Pixel{0, 0, 255, 255},
                              Pixel{255, 0, 0, 128}, Pixel{0, 0, 255, 255});
    Texture rgba(folder.file("rgba.png"));
    ASSERT_TRUE(rgba.load());
    const std::vector<Pixel> image = textureImage(rgba);
    // Red stays 255 beside alpha 128: the colours are not premultiplied, which would have made it
    // 128.
    EXPECT_EQ(image[0].r, 255);
    EXPECT_EQ(image[0].a, 128);
    EXPECT_EQ(image[5].b, 255) << "the first row is the image's top row";
}

TEST_F(ResourceTest, DdsNamesReadThePngAndKeepTheirName) {
    testkit::TempDir folder;
    gfxtest::writeQuadrantPng(folder.file("sheet.png"), 4, 4, {}, {}, {}, {});
    Texture found(folder.file("sheet.dds"));
    EXPECT_TRUE(found.load());
    EXPECT_EQ(found.filename, folder.file("sheet.dds"));

    Texture missing(folder.file("gone.dds"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.load());
    // The message names the PNG that was looked for, while filename keeps the .dds name it was
    // given.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Texture loading failed for texture: " + folder.file("gone.png") + "\n");
    EXPECT_EQ(missing.filename, folder.file("gone.dds"));
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.textureName, 0u);
}

TEST_F(ResourceTest, ParticleTexturesRepeatAndOthersMirror) {
    testkit::TempDir folder;
    gfxtest::writeQuadrantPng(folder.file("Overworld_Particles_1_1.png"), 4, 4, {}, {}, {}, {});
    gfxtest::writeQuadrantPng(folder.file("MainMenu_Base.png"), 4, 4, {}, {}, {}, {});
    struct Case {
        const char* file;
        GLint wrap;
    };
    // Both files hold the same pixels, so the file name alone decides the wrap mode.
    for (const Case c : {Case{"Overworld_Particles_1_1.png", GL_REPEAT}, Case{"MainMenu_Base.png", GL_MIRRORED_REPEAT}}) {
        Texture texture(folder.file(c.file));
        ASSERT_TRUE(texture.load());
        GLint wrap = 0;
        glBindTexture(GL_TEXTURE_2D, texture.textureName);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(wrap, c.wrap) << c.file;
    }
}

TEST_F(ResourceTest, CachesHoldOneObjectPerKeyInEachSet) {
    testkit::TempDir folder;
    const std::string file = folder.file("a.png");
    gfxtest::writeQuadrantPng(file, 4, 4, {}, {}, {}, {});

    auto first = getTexture(file, false);
    // Passing true asks for a load, but the object made unloaded above comes back as it is. A
    // caller that needs pixels must check loaded itself.
    auto again = getTexture(file, true);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(again->loaded) << "a hit never loads";
    // The data textures form a separate set, so the same file misses here, and a miss with true
    // does load.
    auto fromData = getDataTexture(file, true);
    EXPECT_NE(fromData, first);
    EXPECT_TRUE(fromData->loaded);

    // A refused texture still belongs to the caller, hence the delete; an accepted one passes to
    // the cache.
    auto* offered = new Texture(file);
    EXPECT_FALSE(registerDataTexture(offered)) << "the key is taken";
    delete offered;
    EXPECT_FALSE(registerDataTexture(nullptr));
    EXPECT_TRUE(registerDataTexture(new Texture("")));
    EXPECT_NE(findDataTexture(""), nullptr);
    EXPECT_EQ(findSound(""), nullptr);

    testing::internal::CaptureStdout();
    // The first argument alone is the key, so the second call's file names are ignored.
    EXPECT_EQ(getShader("post", "a.vs", "a.fs"), getShader("post", "b.vs", "b.fs"));
    testing::internal::GetCapturedStdout();
    auto sound = getSound("assets/sound/none.wav", false);
    EXPECT_EQ(getSound("assets/sound/none.wav", true), sound);
    EXPECT_FALSE(sound->mIsMusic);
    EXPECT_EQ(findSound("assets/sound/none.wav"), sound);

    clearResourceCaches();
    EXPECT_EQ(first->filename, file) << "a share held outside survives the clearing";
    // The old texture is still held by first, so a new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(getTexture(file, false), first);
}

TEST_F(ResourceTest, FontsOpenOncePerFileAndSizeAndAFailureIsReportedOnce) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(getFont("assets/fonts/none.ttf", 20), nullptr);
    EXPECT_EQ(getFont("assets/fonts/none.ttf", 20), nullptr);
    EXPECT_EQ(getFont("assets/fonts/none.ttf", 21), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("TTF_OpenFont: "), 0u) << printed;
    EXPECT_NE(printed.find("TTF_OpenFont: ", 1), std::string::npos) << "another size tries again";
    // Three failed requests print two lines, one for size 20 and one for 21: the repeated request
    // at 20 is answered from the remembered failure.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2);
    TTF_Font* font = getFont("assets/fonts/DejaVuSans.ttf", 20);
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(getFont("assets/fonts/DejaVuSans.ttf", 20), font);
}

TEST_F(ResourceTest, SpritesReadFromDataShareTheirTexture) {
    const std::string sprite = typeHashOf("Sprite");
    const std::string texture = typeHashOf("Texture");
    const std::string text = "a {\n typeHash = \"" + sprite + "\"\n texture {\n  typeHash = \"" + texture +
                             "\"\n  filename = \"assets/sprites/Box.png\"\n }\n SquareMesh {}\n}\n";
    DataElement root;
    std::string error;
    ASSERT_TRUE(textToArc(text, root, error)) << error;
    // Reading the same node twice gives two separate sprites, so a shared texture can come only
    // from the data cache.
    std::unique_ptr<Serializable> one(createGraphicFromNode(*root.children.front()));
    std::unique_ptr<Serializable> two(createGraphicFromNode(*root.children.front()));
    auto* a = dynamic_cast<Sprite*>(one.get());
    auto* b = dynamic_cast<Sprite*>(two.get());
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->texture, nullptr);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(a->texture, findDataTexture("assets/sprites/Box.png"));
    EXPECT_TRUE(a->texture->loaded);
    EXPECT_EQ(a->mesh, SquareMesh);
}

} // namespace

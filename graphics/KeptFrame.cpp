#include "graphics/KeptFrame.h"

#include "core/Engine.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"

#include <GL/glew.h>

#include <memory>
#include <utility>

namespace {

// The post-processing pass's own plain program: unfiltered, a texture of the target's size gives
// each pixel its own texel.
std::shared_ptr<Shader> copyingShader() {
    return getShader("postprocessingAtRest", "./assets/shaders/postprocessing.vs", "./assets/shaders/basicShader.fs");
}

// The viewport's corners inside one triangle (two split the tiles along their diagonal), with
// the texture coordinates the square gives the same points (the copying program flips v).
const Vertex kCoverVertices[] = {
    {{-1.0f, -1.0f}, {0.0f, 1.0f}},
    {{3.0f, -1.0f}, {2.0f, 1.0f}},
    {{-1.0f, 3.0f}, {0.0f, -1.0f}},
};

} // namespace

KeptFrame::KeptFrame() : mCover(std::make_unique<Mesh>(kCoverVertices, 3)) {}

KeptFrame::~KeptFrame() {
    release();
}

void KeptFrame::release() {
    if (mFramebuffer != 0 && graphicsReady()) {
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteTextures(1, &mTexture);
    }
    mCover->release();
    mFramebuffer = mTexture = 0;
    mWidth = mHeight = 0;
    mKey.clear();
}

void KeptFrame::swap(KeptFrame& other) noexcept {
    std::swap(mFramebuffer, other.mFramebuffer);
    std::swap(mTexture, other.mTexture);
    std::swap(mWidth, other.mWidth);
    std::swap(mHeight, other.mHeight);
    std::swap(mTarget, other.mTarget);
    std::swap(mReading, other.mReading);
    std::swap(mScissored, other.mScissored);
    std::swap(mKey, other.mKey);
    std::swap(mCover, other.mCover);
}

bool KeptFrame::fit() {
    const std::shared_ptr<Shader> copying = copyingShader();
    if (!copying || copying->program == 0)
        return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mTarget);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &mReading);
    const GLenum attachment = mTarget == 0 ? GL_BACK_LEFT : GL_COLOR_ATTACHMENT0;
    GLint redBits = 0, alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &redBits);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alphaBits);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A letterboxed window without post-processing draws at an offset: no texel for pixel there.
    if (redBits != 8 || (alphaBits != 0 && alphaBits != 8) || viewport[0] != 0 || viewport[1] != 0 ||
        viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    if (mFramebuffer == 0) {
        glGenFramebuffers(1, &mFramebuffer);
        glGenTextures(1, &mTexture);
    }
    if (viewport[2] == mWidth && viewport[3] == mHeight)
        return true;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    gLastBoundTexture = nullptr;
    // Four bytes a texel also for a target without alpha: no blend reads the alpha it keeps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewport[2], viewport[3], 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mTarget));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mReading));
    if (!complete) {
        release();
        return false;
    }
    mWidth = viewport[2];
    mHeight = viewport[3];
    mKey.clear();
    return true;
}

void KeptFrame::beginRedraw(bool keepPixels) {
    if (keepPixels) {
        mScissored = false;
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        return;
    }
    mScissored = glIsEnabled(GL_SCISSOR_TEST);
    if (mScissored)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void KeptFrame::endRedraw(DrawKey key) {
    mKey = std::move(key);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mTarget));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mReading));
    if (mScissored)
        glEnable(GL_SCISSOR_TEST);
    mScissored = false;
}

void KeptFrame::copyIntoFrame() const {
    // One triangle over the viewport (only its scissor box when one is set) with the plain
    // program. A blit runs fewer instructions on llvmpipe but as a pass of its own, which wakes
    // every rasteriser thread once more a frame: more CPU in all where the frame is copied.
    const std::shared_ptr<Shader> tinted = copyingShader();
    if (!tinted || tinted->program == 0)
        return;
    // White: the untinted twin gives the same bytes without the product.
    Shader& shader = tinted->untinted() ? *tinted->untinted() : *tinted;
    shader.use();
    shader.setMatrix(Matrix3{});
    shader.setColor(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    mCover->upload();
    Engine::drawOverViewportUnblended(mTexture, mCover.get());
}

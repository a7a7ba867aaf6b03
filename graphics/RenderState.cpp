#include "graphics/RenderState.h"

#include "core/Engine.h"
#include "graphics/Texture.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>

Mesh* gLastBoundMesh = nullptr;
Texture* gLastBoundTexture = nullptr;
Shader* gCurrentShader = nullptr;

namespace {

GLuint gNearestSampler = 0;

} // namespace

bool sampleNearestOnUnit0(bool on) {
    if (!on) {
        if (gNearestSampler != 0)
            glBindSampler(0, 0);
        return true;
    }
    if (!glBindSampler || !glGenSamplers)
        return false;
    // A name from a context since destroyed is made again.
    if (gNearestSampler == 0 || !glIsSampler(gNearestSampler)) {
        glGenSamplers(1, &gNearestSampler);
        glSamplerParameteri(gNearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(gNearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(gNearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(gNearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindSampler(0, gNearestSampler);
    return true;
}

void releaseNearestSampler() {
    if (gNearestSampler != 0 && graphicsReady() && glDeleteSamplers)
        glDeleteSamplers(1, &gNearestSampler);
    gNearestSampler = 0;
}

void resetRenderState() {
    gLastBoundMesh = nullptr;
    gLastBoundTexture = nullptr;
    gCurrentShader = nullptr;
}

void bindTextureUnit0(Texture* texture) {
    if (!texture || texture == gLastBoundTexture)
        return;
    // A picture whose upload waited is uploaded by its first draw at the latest; one a hidden
    // screen let go and whose screen shows it before having it back is read again here.
    texture->uploadIfWaiting();
    texture->loadIfLetGo();
    gLastBoundTexture = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->textureName);
}

bool graphicsReady() {
    return gEngine != nullptr && platform::isGLContextCurrent();
}

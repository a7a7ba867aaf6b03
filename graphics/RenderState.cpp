#include "graphics/RenderState.h"

#include "core/Engine.h"
#include "graphics/Texture.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>

Mesh* gLastBoundMesh = nullptr;
Texture* gLastBoundTexture = nullptr;
Shader* gCurrentShader = nullptr;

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
    if (!texture->loaded && texture->letGo())
        texture->load();
    gLastBoundTexture = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->textureName);
}

bool graphicsReady() {
    return gEngine != nullptr && platform::isGLContextCurrent();
}

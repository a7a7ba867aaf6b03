// What was bound last: the mesh whose vertex array, the texture on unit 0 and the shader whose
// program is in use. Drawing code compares before binding and records after, so runs of sprites
// that share a resource skip the switch; the engine clears all three at every frame start.
#pragma once

class Mesh;
class Shader;
class Texture;

extern Mesh* gLastBoundMesh;
extern Texture* gLastBoundTexture;
extern Shader* gCurrentShader;

void resetRenderState();
// Binds the texture on unit 0 unless it is the one recorded there (null binds nothing).
void bindTextureUnit0(Texture* texture);
// True when GL calls may be made: the engine exists and its context is current. Before that
// every resource load fails quietly.
bool graphicsReady();

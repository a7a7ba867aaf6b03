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
// Unit 0 samples its nearest texel while on (one sampler object over the texture's own linear
// filter), for draws that land each texel centre on a pixel centre: the same bytes, cheaper.
// Off gives the texture its own filter back. False when the sampler cannot be made.
bool sampleNearestOnUnit0(bool on);
// Hands the sampler back while the context stands.
void releaseNearestSampler();
// True when GL calls may be made: the engine exists and its context is current. Before that
// every resource load fails quietly.
bool graphicsReady();

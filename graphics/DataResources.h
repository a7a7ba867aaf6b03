// The resources that data files name: how the object reader turns a resource member's element
// into the shared object of the data caches (or a built-in mesh), and how the writer names the
// built-in meshes. Installed into the reader's resource hooks once, at program start.
#pragma once
#include <memory>

class DataElement;
class Mesh;
class Serializable;
class Shader;
class SoundBase;
class Texture;

// "SquareMesh" and "TriangleMesh" are the built-ins; anything else is a new mesh of its own.
std::shared_ptr<Mesh> createMeshFromNode(const DataElement& element);
// The cached texture of the element's "filename", or a new Texture / FontTexture filed there.
std::shared_ptr<Texture> createTextureFromNode(const DataElement& element);
// Cached under the vertex file name followed by the fragment file name.
std::shared_ptr<Shader> createShaderFromNode(const DataElement& element);
// A Sound or StreamingSound filed under its "file"; null for an empty file or another class.
std::shared_ptr<SoundBase> createSoundFromNode(const DataElement& element);

void installDataResourceHooks();

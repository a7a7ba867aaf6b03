/*
 * Turns elements of a data file into shared meshes, textures, shaders and sounds, building a new
 * object only when no existing one fits. The reader comes in through the hooks installed at the
 * bottom, whose read functions call the create functions. Apart from meshes, a create function
 * first turns away unaccepted file names, then asks the cache, and only then builds the object,
 * fills it from the element, loads it and hands it to the cache. Two elements of one class that
 * name one file therefore share one object, set up from whichever was read first.
 */
#include "graphics/DataResources.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "core/Files.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "data/ResourceHooks.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/PictureSet.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

namespace {

// Reads, numbers and post-loads a new object as every creator does.
template <class T>
void fill(T& object, const DataElement& element) {
    // The order matters: postLoad comes last so that it runs on an object whose properties and id
    // are already in place.
    deserialise(element, object.getProperties(), object);
    setIdFromNode(object, element);
    object.postLoad();
}

// Files `made` under `key`; when the key is taken the cached object wins and `made` goes.
template <class T, class Register, class Find>
std::shared_ptr<T> fileInCache(T* made, const std::string& key, Register registerFn, Find findFn) {
    // True means the cache has taken over the raw pointer, so it must not be deleted here. False
    // leaves it with this function, and without the delete below it would leak.
    if (registerFn(made))
        return findFn(key);
    delete made;
    return findFn(key);
}

std::shared_ptr<Serializable> readMesh(const DataElement& child) {
    return createMeshFromNode(child);
}

// The create function's result is dropped: the cache is asked again by the element's own file
// name, and that entry is what gets collected and returned.
std::shared_ptr<Serializable> readTexture(const DataElement& child) {
    createTextureFromNode(child);
    std::shared_ptr<Texture> texture = findDataTexture(child.getParam("filename", ""));
    collectPicture(texture);
    return texture;
}

// The key has to be joined exactly as createShaderFromNode joins it, vertex name first, or this
// lookup would miss the shader just filed.
std::shared_ptr<Serializable> readShader(const DataElement& child) {
    createShaderFromNode(child);
    return findDataShader(child.getParam("vtxShaderFilename", "") + child.getParam("fragShaderFilename", ""));
}

std::shared_ptr<Serializable> readSound(const DataElement& child) {
    // The object of the element's own class: a stream came back as a plain Sound of the file.
    if (std::shared_ptr<SoundBase> made = createSoundFromNode(child))
        return made;
    // Reached when the file is unusable or the class is neither Sound nor StreamingSound. An empty
    // or refused file still yields a default Sound rather than null; an accepted one is fetched by
    // its name alone, without the element's other properties.
    const std::string file = child.getParam("file", "");
    if (file.empty() || !acceptsDataFile(file, "Sound"))
        return std::make_shared<Sound>();
    return getDataSound(file, false);
}

// Compares addresses, not contents: a separate mesh with the same vertices gets null, meaning that
// it has no built-in name.
const char* builtinMeshName(const Serializable& resource) {
    if (&resource == SquareMesh.get())
        return "SquareMesh";
    if (&resource == TriangleMesh.get())
        return "TriangleMesh";
    return nullptr;
}

} // namespace

std::shared_ptr<Mesh> createMeshFromNode(const DataElement& element) {
    if (element.name == "TriangleMesh")
        return TriangleMesh;
    if (element.name == "SquareMesh")
        return SquareMesh;
    // New meshes go into no cache, so each such element gets its own. The upload waits until fill
    // has put the element's data into the mesh.
    auto mesh = std::make_shared<Mesh>();
    fill(*mesh, element);
    mesh->upload();
    return mesh;
}

std::shared_ptr<Texture> createTextureFromNode(const DataElement& element) {
    const std::string filename = element.getParam("filename", "");
    // Checked before the cache, so a refused name gives null even if a texture is already filed
    // under it.
    if (!acceptsDataFile(filename, "Picture"))
        return nullptr;
    if (!filename.empty()) {
        if (auto cached = findDataTexture(filename)) {
            // One a hidden screen let go loads as a new one would.
            cached->loadIfLetGo();
            return cached;
        }
    }
    // The object must have its final class before fill reads that class's properties, so the hash
    // decides first. A hash that matches neither class returns null before anything is allocated.
    const std::string typeHash = element.getParam("typeHash", "");
    Texture* made = nullptr;
    if (typeHash == typeHashOf(Texture::kClassName))
        made = new Texture("");
    else if (typeHash == typeHashOf(FontTexture::kClassName))
        made = new FontTexture(20, 2, getGlobalFile("Font_Menu"));
    else
        return nullptr;
    fill(*made, element);
    made->load();
    // Taken after fill, which may set the name, and copied because fileInCache still uses the key
    // after deleting an object that lost; a reference into that object would dangle.
    const std::string key = made->filename;
    return fileInCache(made, key, [](Texture* t) { return registerDataTexture(t); }, findDataTexture);
}

std::shared_ptr<Shader> createShaderFromNode(const DataElement& element) {
    const std::string vertexFile = element.getParam("vtxShaderFilename", "");
    const std::string fragmentFile = element.getParam("fragShaderFilename", "");
    // Joined without a separator: "a.vert" and "b.frag" give "a.vertb.frag". Two empty names give
    // an empty key, which identifies no particular shader, and the lookup below is skipped for
    // them.
    const std::string key = vertexFile + fragmentFile;
    // The geometry stage is read from its own file too, and a compile error can quote its text.
    if (!acceptsDataFile(vertexFile, "Shader") || !acceptsDataFile(fragmentFile, "Shader") ||
        !acceptsDataFile(element.getParam("geometryFilename", ""), "Shader"))
        return nullptr;
    if (!vertexFile.empty() || !fragmentFile.empty()) {
        if (auto cached = findDataShader(key))
            return cached;
    }
    auto* made = new Shader();
    fill(*made, element);
    made->load();
    return fileInCache(made, key, [&key](Shader* s) { return registerDataShader(key, s); }, findDataShader);
}

std::shared_ptr<SoundBase> createSoundFromNode(const DataElement& element) {
    const std::string file = element.getParam("file", "");
    // The file name is the cache key for both classes, so an empty one is turned away before
    // either lookup.
    if (file.empty() || !acceptsDataFile(file, "Sound"))
        return nullptr;
    const std::string typeHash = element.getParam("typeHash", "");
    if (typeHash == typeHashOf(Sound::kClassName)) {
        // Each class has its own find and register functions, so an element asking for a
        // StreamingSound is not handed a plain Sound of the same file.
        if (auto cached = findDataSound(file))
            return cached;
        // The third argument is true when "BGM" occurs anywhere in the path, in capitals:
        // "audio/BGM_01.ogg" gives true, "audio/bgm_01.ogg" gives false.
        auto* made = new Sound(file, 0, file.find("BGM") != std::string::npos);
        fill(*made, element);
        made->load();
        return fileInCache(made, file, [&file](Sound* s) { return registerDataSound(file, s); }, findDataSound);
    }
    if (typeHash == typeHashOf(StreamingSound::kClassName)) {
        if (auto cached = findDataStreamingSound(file))
            return cached;
        auto* made = new StreamingSound(file, 0, true);
        fill(*made, element);
        made->load();
        return fileInCache(made, file, [&file](StreamingSound* s) { return registerDataStreamingSound(file, s); },
                           findDataStreamingSound);
    }
    return nullptr;
}

// The second entry of each pair names built-in objects; only meshes have such a function here, so
// the other kinds pass null.
void installDataResourceHooks() {
    setResourceHooks(PropertyKindMesh, ResourceHooks{&readMesh, &builtinMeshName});
    setResourceHooks(PropertyKindShader, ResourceHooks{&readShader, nullptr});
    setResourceHooks(PropertyKindTexture, ResourceHooks{&readTexture, nullptr});
    setResourceHooks(PropertyKindSound, ResourceHooks{&readSound, nullptr});
}

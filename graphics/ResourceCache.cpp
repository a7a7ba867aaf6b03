/*
 * Finds or makes shared graphics and sound objects in two cache sets, one for code and one for
 * data, both served by the same helper templates. A request goes through findOrMake: a hit returns
 * the stored object, while a miss stores a new one and then runs the caller's load step on it.
 * Textures are also reported to the picture set that is collecting at the time. Fonts sit in a
 * table of their own, as raw pointers that closeAllFonts closes together. The built-in meshes and
 * shaders are loaded and released here too, which needs a current GL context.
 */
#include "graphics/ResourceCache.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "data/TypeRegistry.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/DataResources.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/PictureSet.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <SDL_error.h>

#include <cstdio>
#include <iterator>
#include <set>

namespace {

// The graphics classes that data names, and the caches behind resource members. Kept in this
// file, which every program that draws links, so the static library never drops them.
const TypeRegistration<Sprite> gSpriteType(TypeFamily::Graphic);
const TypeRegistration<AnimatedSprite> gAnimatedSpriteType(TypeFamily::Graphic);
const TypeRegistration<ParticleEmitter> gParticleEmitterType(TypeFamily::Graphic);
// The comma expression runs the install call while the program's statics are set up, then yields
// true as the variable's value.
const bool gHooksInstalled = (installDataResourceHooks(), true);

// Made at the first call, so other statics may use it while they are being set up, and never
// destroyed. The font pointers are raw: dropping an entry does not close its font.
std::map<std::string, std::map<int, TTF_Font*>>& fontCache() {
    static auto* fonts = new std::map<std::string, std::map<int, TTF_Font*>>;
    return *fonts;
}

// Find, or make and store (then load as `load` says) on a miss.
template <class T, class Make, class Load>
std::shared_ptr<T> findOrMake(std::map<std::string, std::shared_ptr<T>>& table, const std::string& key, Make make,
                              Load load) {
    if (auto found = table.find(key); found != table.end())
        return found->second;
    std::shared_ptr<T> made = make();
    // Stored before the load, so an object whose load fails stays in the table and later requests
    // get that object back instead of making another.
    table.emplace(key, made);
    load(*made);
    return made;
}

template <class T>
bool registerIn(std::map<std::string, std::shared_ptr<T>>& table, const std::string& key, T* object) {
    // Tested before a shared_ptr is made: on false the raw pointer has not been taken over. On
    // success the table's shared_ptr deletes the object, so nobody else may.
    if (!object || table.count(key))
        return false;
    table.emplace(key, std::shared_ptr<T>(object));
    return true;
}

template <class T>
std::shared_ptr<T> findIn(const std::map<std::string, std::shared_ptr<T>>& table, const std::string& key) {
    // A plain lookup, which leaves no empty entry behind for a missing key; such an entry would
    // make registerIn refuse that key later.
    const auto found = table.find(key);
    return found != table.end() ? found->second : nullptr;
}

std::shared_ptr<Texture> textureFrom(ResourceCacheSet& set, const std::string& name, bool loadNow) {
    std::shared_ptr<Texture> texture = findOrMake(set.textures, name, [&] { return std::make_shared<Texture>(name); },
                                                  [&](Texture& made) {
                                                      if (loadNow)
                                                          made.load();
                                                  });
    // A picture a hidden screen let go is asked for as if it were new.
    if (loadNow)
        texture->loadIfLetGo();
    // Hits are reported as well as misses, since a screen that reuses a cached picture depends on
    // it just the same. The set itself skips a picture it already holds.
    collectPicture(texture);
    return texture;
}

// Only the key decides a hit: when it is cached, the two file names are ignored. A key must
// therefore stand for one pair of files alone.
std::shared_ptr<Shader> shaderFrom(ResourceCacheSet& set, const std::string& key, const std::string& vertexFile,
                                   const std::string& fragmentFile) {
    return findOrMake(set.shaders, key, [&] { return std::make_shared<Shader>(vertexFile, fragmentFile); },
                      [](Shader& shader) { shader.load(); });
}

// Takes the base class, so that one function serves as the load step for sounds and streaming
// sounds alike.
void loadSound(SoundBase& sound) {
    sound.load();
}

void leaveUnloaded(SoundBase&) {}

} // namespace

// Drops the cache's own references. An object held elsewhere lives on until that holder lets go,
// and the next request for its key makes a second one.
void ResourceCacheSet::clear() {
    meshes.clear();
    shaders.clear();
    textures.clear();
    sounds.clear();
    streamingSounds.clear();
}

// Never destroyed: nothing may free a GL object or a sound after the process starts ending.
ResourceCacheSet& resourceCache() {
    static auto* set = new ResourceCacheSet;
    return *set;
}

ResourceCacheSet& dataResourceCache() {
    static auto* set = new ResourceCacheSet;
    return *set;
}

std::shared_ptr<Texture> getTexture(const std::string& name, bool loadNow) {
    return textureFrom(resourceCache(), name, loadNow);
}

std::shared_ptr<Texture> getDataTexture(const std::string& name, bool loadNow) {
    return textureFrom(dataResourceCache(), name, loadNow);
}

std::shared_ptr<Shader> getShader(const std::string& key, const std::string& vertexFile,
                                  const std::string& fragmentFile) {
    return shaderFrom(resourceCache(), key, vertexFile, fragmentFile);
}

std::shared_ptr<Shader> getDataShader(const std::string& key, const std::string& vertexFile,
                                      const std::string& fragmentFile) {
    return shaderFrom(dataResourceCache(), key, vertexFile, fragmentFile);
}

// Unloads the data sounds that only the cache holds and that are not playing, and returns how
// many. The entries stay in their tables, so getDataSound can load the same object again.
std::size_t unloadUnheldDataSounds() {
    std::size_t unloaded = 0;
    const auto unloadUnheld = [&unloaded](auto& sounds) {
        // Bound by reference: a copied shared_ptr would raise use_count to 2, and no sound would
        // pass the test for 1.
        for (auto& [file, sound] : sounds)
            if (sound && sound.use_count() == 1 && sound->mLoaded && !sound->isPlaying()) {
                sound->unload();
                unloaded += 1;
            }
    };
    unloadUnheld(dataResourceCache().sounds);
    unloadUnheld(dataResourceCache().streamingSounds);
    return unloaded;
}

// isMusic counts only on a miss; a hit keeps the setting the sound was first made with.
std::shared_ptr<Sound> getSound(const std::string& file, bool isMusic) {
    return findOrMake(resourceCache().sounds, file, [&] { return std::make_shared<Sound>(file, 0, isMusic); },
                      loadSound);
}

// Shares its table with getSound, so whichever is called first for a file decides how it loads.
// The flag is set only on a miss; a sound that getSound has already loaded comes back as it is.
std::shared_ptr<Sound> getSoundLoadedAtFirstPlay(const std::string& file, bool isMusic) {
    return findOrMake(resourceCache().sounds, file, [&] { return std::make_shared<Sound>(file, 0, isMusic); },
                      [](Sound& sound) { sound.mLoadAtFirstPlay = true; });
}

std::shared_ptr<Sound> getDataSound(const std::string& file, bool loadNow) {
    std::shared_ptr<Sound> sound = findOrMake(dataResourceCache().sounds, file,
                                              [&] { return std::make_shared<Sound>(file, 0, false); }, leaveUnloaded);
    // Loaded here, new or not: one the menus unloaded once no level held it is asked for as if it
    // were new (a new one that fails is tried, and reported, once).
    if (loadNow && !sound->mLoaded)
        sound->load();
    return sound;
}

std::shared_ptr<StreamingSound> getStreamingSound(const std::string& file) {
    return findOrMake(resourceCache().streamingSounds, file,
                      [&] { return std::make_shared<StreamingSound>(file, 0, false); }, loadSound);
}

std::shared_ptr<StreamingSound> getDataStreamingSound(const std::string& file) {
    return findOrMake(dataResourceCache().streamingSounds, file,
                      [&] { return std::make_shared<StreamingSound>(file, 0, false); }, leaveUnloaded);
}

void prefetchTextures(const std::vector<std::string>& names) {
    std::vector<std::string> needed;
    std::set<std::string> seen;  // a level names its wall picture hundreds of times
    for (const std::string& name : names) {
        const auto loadedIn = [&name](const ResourceCacheSet& set) {
            const std::shared_ptr<Texture> texture = findIn(set.textures, name);
            return texture && texture->loaded;
        };
        // The insert comes first, so a repeated name stops there without the two cache lookups.
        // For the names a, b, a with b already loaded, only a is passed on, once.
        if (seen.insert(name).second && !loadedIn(resourceCache()) && !loadedIn(dataResourceCache()))
            needed.push_back(name);
    }
    prefetchPictures(needed);
}

bool registerDataTexture(Texture* texture) {
    // The null test has to come first, because the key is read from the texture itself.
    return texture && registerIn(dataResourceCache().textures, texture->filename, texture);
}

bool registerDataShader(const std::string& key, Shader* shader) {
    return registerIn(dataResourceCache().shaders, key, shader);
}

bool registerDataSound(const std::string& key, Sound* sound) {
    return registerIn(dataResourceCache().sounds, key, sound);
}

bool registerDataStreamingSound(const std::string& key, StreamingSound* sound) {
    return registerIn(dataResourceCache().streamingSounds, key, sound);
}

std::shared_ptr<Texture> findDataTexture(const std::string& name) {
    return findIn(dataResourceCache().textures, name);
}

std::shared_ptr<Shader> findDataShader(const std::string& key) {
    return findIn(dataResourceCache().shaders, key);
}

std::shared_ptr<Sound> findSound(const std::string& name) {
    return name.empty() ? nullptr : findIn(resourceCache().sounds, name);
}

std::shared_ptr<Sound> findDataSound(const std::string& name) {
    return name.empty() ? nullptr : findIn(dataResourceCache().sounds, name);
}

std::shared_ptr<StreamingSound> findDataStreamingSound(const std::string& name) {
    return name.empty() ? nullptr : findIn(dataResourceCache().streamingSounds, name);
}

TTF_Font* getFont(const std::string& file, int size) {
    if (file.empty())
        return nullptr;  // no file named: a refused name was said where it was read
    // The first request for a file adds an empty size table here. Each size is a font of its own:
    // sizes 12 and 24 of one file mean two opens and two entries.
    auto& sizes = fontCache()[file];
    if (auto found = sizes.find(size); found != sizes.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    sizes.emplace(size, font);
    if (!font)
        std::printf("TTF_OpenFont: %s\n", SDL_GetError());
    return font;
}

// Must run while SDL_ttf is still initialised. The pointers getFont handed out dangle afterwards;
// the emptied table makes a later getFont open its file anew.
void closeAllFonts() {
    for (auto& [file, sizes] : fontCache()) {
        for (auto& [size, font] : sizes) {
            if (font)
                TTF_CloseFont(font);
        }
    }
    fontCache().clear();
}

void clearResourceCaches() {
    resourceCache().clear();
    dropPrefetchedPictures();
}

// Separate from the call above, so either set can be emptied while the other keeps its objects. A
// file cached in both is two objects.
void clearDataResourceCaches() {
    dataResourceCache().clear();
}

namespace {

// The menus' gradient first: the others are for the debug tools and the editor.
const std::shared_ptr<Shader>* const kLaterDefaultShaders[] = {&gradientShader, &debugShader, &editorShader,
                                                                &debugCollisionShader};

} // namespace

void loadDefaultResources() {
    loadFirstFrameResources();
    loadRemainingDefaultResources();
}

// The later shaders are only marked here, so the basic program is the one build this step waits
// for.
void loadFirstFrameResources() {
    SquareMesh->upload();
    TriangleMesh->upload();
    basicShader->load();
    for (const std::shared_ptr<Shader>* shader : kLaterDefaultShaders)
        (*shader)->loadAtFirstUse();
}

bool loadLaterDefaultShader(std::size_t index) {
    // Indices 0 to 3 name the four shaders and 4 ends the run, so a caller can count up until it
    // gets false. True says that the index exists, not that the load worked.
    if (index >= std::size(kLaterDefaultShaders))
        return false;
    (*kLaterDefaultShaders[index])->load();
    return true;
}

void loadRemainingDefaultResources() {
    // A shader built earlier costs nothing here, since Shader::load returns at once when it is
    // loaded.
    for (const std::shared_ptr<Shader>* shader : kLaterDefaultShaders)
        (*shader)->load();
}

// Call it with the context current: Shader::release deletes GL names only then and otherwise just
// forgets them. The Shader objects survive and can be loaded again.
void releaseDefaultResources() {
    releaseSheetQuads();
    SquareMesh->release();
    TriangleMesh->release();
    for (Shader* shader : {basicShader.get(), debugShader.get(), editorShader.get(), debugCollisionShader.get(),
                           gradientShader.get()})
        shader->release();
}

// The shared resources: one Mesh, Shader, Texture, Sound or StreamingSound per key, held until
// shutdown. resourceCache() holds assets that code names; dataResourceCache() those named by
// data files (the object reader, cutscenes, the editor), so one file may be cached once in
// each. Fonts are kept per file and point size. Nothing is evicted.
#pragma once
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Mesh;
class Shader;
class Sound;
class StreamingSound;
class Texture;

struct ResourceCacheSet {
    std::map<std::string, std::shared_ptr<Mesh>> meshes;  // never filled; emptied at shutdown
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    std::map<std::string, std::shared_ptr<StreamingSound>> streamingSounds;

    void clear();
};

ResourceCacheSet& resourceCache();
ResourceCacheSet& dataResourceCache();

// A hit returns the cached object untouched (never reloads it; a picture let go by a hidden
// screen, Texture::letGo, loads again as a miss would); a miss creates and stores the object,
// then loads it as each says. A failed load stays cached, not loaded.
std::shared_ptr<Texture> getTexture(const std::string& name, bool loadNow);
std::shared_ptr<Texture> getDataTexture(const std::string& name, bool loadNow);
std::shared_ptr<Shader> getShader(const std::string& key, const std::string& vertexFile,
                                  const std::string& fragmentFile);
// The data cache keys a shader by its vertex file followed by its fragment file.
std::shared_ptr<Shader> getDataShader(const std::string& key, const std::string& vertexFile,
                                      const std::string& fragmentFile);
std::shared_ptr<Sound> getSound(const std::string& file, bool isMusic);
// The same sound, but a miss is not loaded: its first play loads it (SoundBase::mLoadAtFirstPlay),
// so a decode made ahead on a worker is not waited for when the sound is made.
std::shared_ptr<Sound> getSoundLoadedAtFirstPlay(const std::string& file, bool isMusic);
std::shared_ptr<Sound> getDataSound(const std::string& file, bool loadNow);
std::shared_ptr<StreamingSound> getStreamingSound(const std::string& file);
std::shared_ptr<StreamingSound> getDataStreamingSound(const std::string& file);

// Decodes ahead (prefetchPictures) the pictures of the names that no cache holds loaded yet.
void prefetchTextures(const std::vector<std::string>& names);

// Hands the object to the data cache; false (the caller keeps it) for null or a taken key.
bool registerDataTexture(Texture* texture);
bool registerDataShader(const std::string& key, Shader* shader);
bool registerDataSound(const std::string& key, Sound* sound);
bool registerDataStreamingSound(const std::string& key, StreamingSound* sound);

// Empty when absent; the sound finds are empty at once for an empty name.
std::shared_ptr<Texture> findDataTexture(const std::string& name);
std::shared_ptr<Shader> findDataShader(const std::string& key);
std::shared_ptr<Sound> findSound(const std::string& name);
std::shared_ptr<Sound> findDataSound(const std::string& name);
std::shared_ptr<StreamingSound> findDataStreamingSound(const std::string& name);

// The open font, null included: a failed open is reported once and cached; an empty name is null
// without a word.
TTF_Font* getFont(const std::string& file, int size);
void closeAllFonts();

void clearResourceCaches();
void clearDataResourceCaches();

// Uploads the built-in meshes and loads the five built-in shaders.
void loadDefaultResources();
// The same in steps: what a first frame draws with (the meshes and the basic program), then the
// other four programs, each also built at its first use if that comes before: the index-th of
// them (false past the last) or all at once.
void loadFirstFrameResources();
bool loadLaterDefaultShader(std::size_t index);
void loadRemainingDefaultResources();
// Hands their GL objects back while the context still exists.
void releaseDefaultResources();

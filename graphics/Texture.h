// One image file in an OpenGL 2-D texture, decoded by SDL2_image. A name ending in "dds" is read
// from the PNG of the same name. FontTexture fills the same fields with rendered text instead.
// A picture can be decoded ahead on a worker thread (prefetchPictures) and uploaded ahead on the
// game's thread (uploadPrefetchedPictures); its load then takes what was made.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Texture : public Serializable {
public:
    static constexpr const char* kClassName = "Texture";

    Texture() = default;
    explicit Texture(std::string file);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new Texture(); }
    void postLoad() override { load(); }
    const char* className() const override { return kClassName; }

    // Loads the image once; false before the engine has a context, on a bad image and, without a
    // word, for an empty file name. While
    // uploads wait (waitForUploads) a PNG is only sized from its header and decoded ahead: it
    // counts as loaded, and is uploaded by uploadWaitingTextures or its first bind.
    bool load();
    // The upload that waited, now (a failed one leaves the texture not loaded).
    virtual void uploadIfWaiting();
    bool uploadWaiting() const { return mUploadWaiting; }
    // Hands back the GL texture (or drops the upload still waiting and its decode made ahead) and
    // leaves the texture not loaded, its size kept: the next load (or bind) reads the picture again.
    void unload();
    // A picture let go (unloaded by unload() and not loaded since) loads again when asked for.
    void loadIfLetGo() {
        if (!loaded && mLetGo)
            load();
    }
    // Not loaded now, but read as a picture let go is, by its set's bringBack or its first bind:
    // for pictures that show only now and then (the hint pages).
    void loadWhenAsked() { mLetGo = mLetGo || !loaded; }
    // Decodes (or takes the decode made ahead of this take of the file) and uploads one image,
    // setting width and height; 0 on failure.
    // `waitForAhead` false: a decode made ahead that is not done yet is not waited for.
    std::uint32_t loadImage(const std::string& path, bool waitForAhead = true);
    // The file a texture of this name reads.
    static std::string fileOnDisk(const std::string& name);
    std::string getFilename() const { return filename; }

    std::string filename;         // as the data or the caller names it, "dds" kept
    std::int32_t width = 0;       // pixels
    std::int32_t height = 0;
    bool loaded = false;
    std::uint32_t textureName = 0;
    // Changes with every upload of new pixels (a text rendered again may get the same name back).
    std::uint64_t pixelsVersion = 0;
    // A bit for each texel with alpha (the kept board's bounds of a sprite's shown pixels), rows of
    // whole words: made from the decoded pixels at the upload, or read back from the GL texture
    // when first asked; emptied with the name.
    mutable std::vector<std::uint64_t> mShownMask;
    // Texel rectangles asked of them (left, top, right, bottom, as columns and rows) and the
    // smallest rectangle inside each holding every texel with alpha (right < left: none).
    struct ShownTexels {
        std::int32_t asked[4];
        std::int32_t shown[4];
    };
    mutable std::vector<ShownTexels> mShownTexels;
    // A rectangle of texels whose alpha bytes are all 255 (left, top, right, bottom as columns
    // and rows, right and bottom past it; right <= left: none or not known), made with the mask
    // from the decoded pixels; emptied with the name.
    std::int32_t mOpaqueTexels[4] = {0, 0, 0, 0};

    // Never let go by a PictureSet (the loading picture, which every level start shows at once).
    bool mKeptLoaded = false;

private:
    bool mUploadWaiting = false;
    bool mLetGo = false;

protected:
    // A version no upload in this process had before.
    static std::uint64_t nextPixelsVersion();
    // While uploads wait: the pixels a subclass made go up later, by uploadWaitingTextures or the
    // first bind (its uploadIfWaiting), in the order they were made.
    static bool uploadsWait();
    void waitWithUpload();
    void stopWaitingForUpload();
    // Deletes the GL texture while the context exists and forgets it.
    void releaseTextureName();
};

// While on, Texture::load of a PNG waits with its upload (its decode starts on a worker thread
// when the waiting ends, in the order the loads came); the start-up's screens load so, and their
// pictures go up while the first one shows. Ending the wait, the decodes are shared round in
// turn among `workers` worker threads.
void waitForUploads(bool wait, std::size_t workers = 1);
// Uploads textures whose upload waits and whose decode is done, in the order they were loaded,
// for about `milliseconds` (at least one when one is ready); how many it uploaded.
std::size_t uploadWaitingTextures(double milliseconds);
// Textures whose upload still waits.
std::size_t texturesWaitingForUpload();
// Pixel bytes of the pictures decoded (or decoding) for waiting uploads and not uploaded yet:
// the workers keep them under about 12 MB (one large picture at a time), so that they do not
// pile up beside the textures already up.
std::size_t picturesDecodedAheadBytes();

// Decodes the files that textures of these names read, one after another on a worker thread,
// for their first load. A file that is not there is left to its load to report; one already
// decoding, as it is now on disk, is not decoded again.
void prefetchPictures(const std::vector<std::string>& names);
// Uploads up to `most` of the pictures decoded ahead into their textures, which their loads
// then take as they are; nothing without a context. How many it uploaded.
std::size_t uploadPrefetchedPictures(std::size_t most);
// Stops the decodes ahead, waits for the one running and drops every picture not loaded yet
// (their textures made ahead are handed back while the context exists).
void dropPrefetchedPictures();
// Loads that had to decode their picture themselves, in this process.
std::size_t picturesDecodedAtLoad();
// Pictures decoded (or decoding) ahead that no load has taken yet.
std::size_t picturesWaitingForLoad();

// Texture::mOpaqueTexels of RGBA pixels: the longest run of opaque texels across the middle row,
// grown up and down while the rows above and below are opaque along it (a panel's inside, its
// rounded corners left out).
void opaqueTexelRectangle(const std::uint8_t* rgba, std::int32_t width, std::int32_t height, std::size_t rowBytes,
                          std::int32_t rectangle[4]);
// A bit for each texel whose alpha byte is not 0 (Texture::mShownMask), from the first texel's
// alpha byte, `texelBytes` apart along a row and `rowBytes` between rows.
std::vector<std::uint64_t> shownTexelMask(const std::uint8_t* alpha, std::int32_t width, std::int32_t height,
                                          std::size_t texelBytes, std::size_t rowBytes);

// The largest half-size with the picture's aspect that fits inside the half-size `box`, so that
// text and icons drawn into a layout box are never squeezed or stretched. `box` itself while the
// texture has no pixels yet.
Vector2 fitToAspect(const Texture* texture, Vector2 box);
// The half-size with the picture's aspect and the given half-height.
Vector2 aspectAtHeight(const Texture* texture, float halfHeight);

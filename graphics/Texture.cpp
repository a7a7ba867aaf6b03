#include "graphics/Texture.h"

#include "graphics/RenderState.h"
#include "graphics/SurfaceUpload.h"
#include "platform/FileSystem.h"

#include <GL/glew.h>
#include <SDL_image.h>
#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Pixel bytes of the pictures decoded ahead (or decoding) that are still held: a decode waits
// for room under kDecodedAheadBudget, so that the workers do not pile up decoded pictures faster
// than the game's thread uploads them (a switch to the map held four 10.5 MB layouts decoded
// beside their textures). A picture alone always has room, and a load waiting on a decode, or a
// wait of over kLongestRoomWait, lets the decode go on regardless.
std::atomic<std::size_t> gDecodedAheadBytes{0};
std::atomic<int> gLoadsWaitingOnDecodes{0};
constexpr std::size_t kDecodedAheadBudget = 12u * 1024u * 1024u;
constexpr auto kLongestRoomWait = std::chrono::milliseconds(250);

struct SurfaceFree {
    std::size_t counted = 0;  // of gDecodedAheadBytes, handed back with the pixels
    void operator()(SDL_Surface* surface) const {
        if (counted > 0)
            gDecodedAheadBytes -= counted;
        SDL_FreeSurface(surface);
    }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool pngSize(const std::string& path, std::int32_t& width, std::int32_t& height);

// Already in the layout every upload takes: nothing to convert.
bool isPlainRgba(SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(surface);
}

// The picture as RGBA bytes; null when it does not decode. Safe on any thread.
SurfacePtr decodePicture(const std::string& path) {
    SurfacePtr decoded(IMG_Load(path.c_str()));
    if (!decoded || isPlainRgba(decoded.get()))
        return decoded;
    return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

std::vector<std::uint64_t> shownMaskOf(const SDL_Surface* rgba) {
    return shownTexelMask(static_cast<const std::uint8_t*>(rgba->pixels) + 3, rgba->w, rgba->h, 4,
                          static_cast<std::size_t>(rgba->pitch));
}

void opaqueRectangleOf(const SDL_Surface* rgba, std::int32_t rectangle[4]) {
    opaqueTexelRectangle(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                         static_cast<std::size_t>(rgba->pitch), rectangle);
}

// A decoded picture with what its upload records of its texels (the shown mask and the opaque
// rectangle, for RGBA pixels), so that a worker's decode leaves the game's thread only the upload.
struct DecodedPicture {
    SurfacePtr surface;
    std::vector<std::uint64_t> mask;
    std::int32_t opaque[4] = {0, 0, 0, 0};
};

// Safe on any thread.
DecodedPicture decodeAndDescribe(const std::string& path) {
    DecodedPicture decoded;
    decoded.surface = decodePicture(path);
    if (decoded.surface && isPlainRgba(decoded.surface.get())) {
        decoded.mask = shownMaskOf(decoded.surface.get());
        opaqueRectangleOf(decoded.surface.get(), decoded.opaque);
    }
    return decoded;
}

// A decode made ahead, for the take of the file it was started on, and once uploaded ahead
// its texture and texel mask (the pixels are gone then).
struct PictureDecode {
    std::future<DecodedPicture> pixels;
    platform::FileTake take;
    // Set by the worker as it starts on this picture: waiting for it then beats decoding again.
    std::shared_ptr<std::atomic<bool>> started;
    std::uint32_t textureName = 0;
    std::int32_t width = 0, height = 0;
    std::vector<std::uint64_t> mask;
    std::int32_t opaque[4] = {0, 0, 0, 0};

    // Hands back a texture no load took, while the context exists.
    void releaseTexture() {
        if (textureName != 0 && graphicsReady())
            glDeleteTextures(1, &textureName);
        textureName = 0;
    }
};

// Particle sheets tile; every other picture mirrors at its edges.
GLint wrapModeFor(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("particle") != std::string::npos ? GL_REPEAT : GL_MIRRORED_REPEAT;
}

// Both touched by the game's thread only; never destroyed, like the caches that load from them.
std::map<std::string, PictureDecode>& prefetchedPictures() {
    static auto* pictures = new std::map<std::string, PictureDecode>;
    return *pictures;
}

// Forgets the decode made ahead of the file, handing back its texture; a decode still running
// finishes on its worker and is dropped there.
void dropPrefetchedPicture(const std::string& path) {
    auto& pictures = prefetchedPictures();
    const auto found = pictures.find(path);
    if (found == pictures.end())
        return;
    found->second.releaseTexture();
    pictures.erase(found);
}

// The workers' own futures (each decodes one batch in turn) and the flag that stops them.
struct PictureWorkers {
    std::vector<std::future<void>> running;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

PictureWorkers& pictureWorkers() {
    static auto* workers = new PictureWorkers;
    return *workers;
}

std::size_t gDecodedAtLoad = 0;

// The textures whose upload waits, in load order, and the names of those loaded while
// waitForUploads is on, to decode ahead when it ends.
std::vector<Texture*>& waitingTextures() {
    static auto* textures = new std::vector<Texture*>;
    return *textures;
}
bool gWaitForUploads = false;
std::vector<std::string> gNamesToDecode;

// A PNG's size from its header; false for anything else.
bool pngSize(const std::string& path, std::int32_t& width, std::int32_t& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char header[24] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    const auto word = [&](int at) {
        return static_cast<std::int64_t>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    if (word(16) <= 0 || word(20) <= 0 || word(16) > 1 << 16 || word(20) > 1 << 16)
        return false;
    width = static_cast<std::int32_t>(word(16));
    height = static_cast<std::int32_t>(word(20));
    return true;
}

} // namespace

std::uint32_t uploadSurfaceAsTexture(SDL_Surface* surface, std::int32_t wrapMode) {
    // Images and text surfaces come in many layouts (one byte per pixel from palette images and
    // solid or shaded text, BGRA from blended text); uploading them as they are drew wrong
    // colours and read past the pixels.
    SDL_Surface* rgba = isPlainRgba(surface) ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (rgba != surface)
        SDL_FreeSurface(rgba);
    // The new texture is bound on the active unit now, whatever the record said.
    gLastBoundTexture = nullptr;
    return name;
}

void opaqueTexelRectangle(const std::uint8_t* rgba, std::int32_t width, std::int32_t height, std::size_t rowBytes,
                          std::int32_t rectangle[4]) {
    std::fill(rectangle, rectangle + 4, 0);
    if (width <= 0 || height <= 0)
        return;
    const auto opaque = [&](std::int32_t column, std::int32_t row) {
        return rgba[static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(column) * 4 + 3] == 255;
    };
    const std::int32_t middle = height / 2;
    std::int32_t left = 0, right = 0;
    for (std::int32_t column = 0; column < width;) {
        if (!opaque(column, middle)) {
            ++column;
            continue;
        }
        std::int32_t end = column;
        while (end < width && opaque(end, middle))
            ++end;
        if (end - column > right - left) {
            left = column;
            right = end;
        }
        column = end;
    }
    if (right <= left)
        return;
    const auto rowOpaque = [&](std::int32_t row) {
        for (std::int32_t column = left; column < right; ++column)
            if (!opaque(column, row))
                return false;
        return true;
    };
    std::int32_t top = middle, bottom = middle + 1;
    while (top > 0 && rowOpaque(top - 1))
        --top;
    while (bottom < height && rowOpaque(bottom))
        ++bottom;
    rectangle[0] = left;
    rectangle[1] = top;
    rectangle[2] = right;
    rectangle[3] = bottom;
}

std::vector<std::uint64_t> shownTexelMask(const std::uint8_t* alpha, std::int32_t width, std::int32_t height,
                                          std::size_t texelBytes, std::size_t rowBytes) {
    const std::size_t words = (static_cast<std::size_t>(width) + 63) / 64;
    std::vector<std::uint64_t> mask(words * static_cast<std::size_t>(height), 0);
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        const std::uint8_t* texel = alpha + row * rowBytes;
        for (std::size_t column = 0; column < static_cast<std::size_t>(width); ++column)
            if (texel[column * texelBytes] != 0)
                mask[row * words + column / 64] |= std::uint64_t{1} << (column % 64);
    }
    return mask;
}

Texture::Texture(std::string file) : filename(std::move(file)) {}

Texture::~Texture() {
    stopWaitingForUpload();
    releaseTextureName();
}

void Texture::releaseTextureName() {
    if (gLastBoundTexture == this)
        gLastBoundTexture = nullptr;
    if (textureName != 0 && graphicsReady())
        glDeleteTextures(1, &textureName);
    textureName = 0;
    mShownMask.clear();
    mShownTexels.clear();
    std::fill(std::begin(mOpaqueTexels), std::end(mOpaqueTexels), 0);
}

std::uint64_t Texture::nextPixelsVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

bool Texture::uploadsWait() {
    return gWaitForUploads;
}

void Texture::waitWithUpload() {
    if (mUploadWaiting)
        return;
    mUploadWaiting = true;
    waitingTextures().push_back(this);
}

void Texture::stopWaitingForUpload() {
    if (!mUploadWaiting)
        return;
    mUploadWaiting = false;
    std::erase(waitingTextures(), this);
}

const PropertyTable& Texture::properties() {
    static const PropertyTable table = {propertyRow<&Texture::filename>("filename")};
    return table;
}

bool Texture::load() {
    if (!graphicsReady())
        return false;
    if (loaded)
        return true;
    // No file named (a name from data that was refused, said where it was read): nothing to try.
    if (filename.empty()) {
        mLetGo = false;
        return false;
    }
    if (gWaitForUploads && pngSize(fileOnDisk(filename), width, height)) {
        waitWithUpload();
        mLetGo = false;
        loaded = true;
        gNamesToDecode.push_back(filename);
        return true;
    }
    textureName = loadImage(fileOnDisk(filename));
    pixelsVersion = nextPixelsVersion();
    loaded = textureName != 0;
    // Tried once: a picture that does not load is not read again at every bind.
    mLetGo = false;
    return loaded;
}

void Texture::uploadIfWaiting() {
    if (!mUploadWaiting || !graphicsReady())
        return;
    stopWaitingForUpload();
    textureName = loadImage(fileOnDisk(filename), false);
    pixelsVersion = nextPixelsVersion();
    loaded = textureName != 0;
}

void Texture::unload() {
    if (mUploadWaiting) {
        stopWaitingForUpload();
        dropPrefetchedPicture(fileOnDisk(filename));
    }
    releaseTextureName();
    mLetGo = mLetGo || loaded;
    loaded = false;
}

std::string Texture::fileOnDisk(const std::string& name) {
    std::string path = name;
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "dds") == 0)
        path.replace(path.size() - 3, 3, "png");
    return path;
}

namespace {

// The decode made ahead of the file as it is on disk now, emptied from the table (nothing when
// there is none); a decode of an older take (the file changed since) is dropped, so the picture
// is read afresh.
PictureDecode takePrefetchedPicture(const std::string& path) {
    auto& pictures = prefetchedPictures();
    const auto found = pictures.find(path);
    if (found == pictures.end())
        return {};
    PictureDecode decode = std::move(found->second);
    pictures.erase(found);
    platform::FileTake take;
    if (!platform::fileTake(path, take) || take != decode.take) {
        decode.releaseTexture();
        return {};
    }
    return decode;
}

// Its pixels, or a null surface when there are none (a stopped worker's decode included).
DecodedPicture pixelsOf(PictureDecode& decode) {
    if (!decode.pixels.valid())
        return {};
    // Waited for here: the workers decode on without waiting for room.
    const bool waits = decode.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    if (waits)
        ++gLoadsWaitingOnDecodes;
    DecodedPicture pixels;
    try {
        pixels = decode.pixels.get();
    } catch (const std::future_error&) {
        pixels = {};
    }
    if (waits)
        --gLoadsWaitingOnDecodes;
    return pixels;
}

} // namespace

std::uint32_t Texture::loadImage(const std::string& path, bool waitForAhead) {
    PictureDecode ahead = takePrefetchedPicture(path);
    if (ahead.textureName != 0) {
        width = ahead.width;
        height = ahead.height;
        mShownMask = std::move(ahead.mask);
        std::copy(std::begin(ahead.opaque), std::end(ahead.opaque), mOpaqueTexels);
        return ahead.textureName;
    }
    // Not waited for: decoded here, while the worker's decode runs on to be dropped; but one the
    // worker is already on is waited for, being nearer its end than a decode started here.
    const bool ready = ahead.pixels.valid() && (ahead.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                                                (ahead.started && ahead.started->load()));
    DecodedPicture decoded = waitForAhead || ready ? pixelsOf(ahead) : DecodedPicture{};
    if (!decoded.surface) {
        gDecodedAtLoad += 1;
        decoded = decodeAndDescribe(path);
    }
    SDL_Surface* surface = decoded.surface.get();
    if (!surface) {
        std::fprintf(stderr, "Texture loading failed for texture: %s\n", path.c_str());
        return 0;
    }
    width = surface->w;
    height = surface->h;
    mShownMask = std::move(decoded.mask);
    std::copy(std::begin(decoded.opaque), std::end(decoded.opaque), mOpaqueTexels);
    const std::uint32_t name = uploadSurfaceAsTexture(surface, wrapModeFor(path));
    if (name == 0)
        std::fprintf(stderr, "Texture loading failed for texture: %s\n", path.c_str());
    return name;
}

namespace {

// A picture to decode ahead, with the pixel bytes it waits for room for under the budget (those
// of a texture whose upload waits, which its load sized from the header; 0: not paced).
struct PictureToDecode {
    std::string name;
    std::size_t bytes = 0;
};

// The picture decoded on a worker; a paced one once there is room for its `bytes` under the
// budget. `started` is set as the decode itself starts.
DecodedPicture decodeAhead(const std::string& path, std::size_t bytes, const std::atomic<bool>& stop,
                           std::atomic<bool>& started) {
    const auto start = std::chrono::steady_clock::now();
    while (bytes > 0 && !stop.load() && gLoadsWaitingOnDecodes.load() == 0) {
        const std::size_t held = gDecodedAheadBytes.load();
        if (held == 0 || held + bytes <= kDecodedAheadBudget || std::chrono::steady_clock::now() - start > kLongestRoomWait)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    started.store(true);
    gDecodedAheadBytes += bytes;
    DecodedPicture decoded = decodeAndDescribe(path);
    if (decoded.surface)
        decoded.surface.get_deleter().counted = bytes;
    else
        gDecodedAheadBytes -= bytes;
    return decoded;
}

void prefetchPictureBatch(const std::vector<PictureToDecode>& names) {
    auto& pictures = prefetchedPictures();
    struct Pending {
        std::string path;
        std::size_t bytes;
        std::promise<DecodedPicture> promise;
        std::shared_ptr<std::atomic<bool>> started;
    };
    std::vector<Pending> batch;
    for (const auto& [name, bytes] : names) {
        const std::string path = Texture::fileOnDisk(name);
        platform::FileTake take;
        if (!platform::fileTake(path, take))
            continue;
        const auto found = pictures.find(path);
        if (found != pictures.end() && found->second.take == take)
            continue;
        // An older take's: a decode of it still running is left to finish and then dropped.
        if (found != pictures.end())
            found->second.releaseTexture();
        std::promise<DecodedPicture> promise;
        auto started = std::make_shared<std::atomic<bool>>(false);
        pictures.insert_or_assign(path, PictureDecode{promise.get_future(), take, started, 0, 0, 0, {}});
        batch.push_back(Pending{path, bytes, std::move(promise), std::move(started)});
    }
    if (batch.empty())
        return;
    PictureWorkers& workers = pictureWorkers();
    std::erase_if(workers.running, [](const std::future<void>& worker) {
        return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The decoders' shared state is set up here, on the game's thread, before any worker reads it.
    IMG_Init(IMG_INIT_PNG);
    // One worker for the batch: the pictures decode in the order they were asked for, next to the
    // game's thread instead of crowding it.
    workers.running.push_back(std::async(std::launch::async, [batch = std::move(batch), stop = workers.stop]() mutable {
        for (Pending& pending : batch) {
            if (stop->load())
                break;  // the promises left go unkept: their futures were dropped before
            pending.promise.set_value(decodeAhead(pending.path, pending.bytes, *stop, *pending.started));
        }
        // A failed decode leaves SDL's error text in this thread's storage, which SDL frees only
        // for threads it made.
        SDL_TLSCleanup();
    }));
}

} // namespace

void prefetchPictures(const std::vector<std::string>& names) {
    std::vector<PictureToDecode> pictures;
    for (const std::string& name : names)
        pictures.push_back(PictureToDecode{name, 0});
    prefetchPictureBatch(pictures);
}

std::size_t uploadPrefetchedPictures(std::size_t most) {
    if (!graphicsReady())
        return 0;
    std::size_t uploaded = 0;
    auto& pictures = prefetchedPictures();
    for (auto entry = pictures.begin(); entry != pictures.end() && most > 0;) {
        PictureDecode& decode = entry->second;
        const bool decoded =
            decode.pixels.valid() && decode.pixels.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (decode.textureName != 0 || !decoded) {
            ++entry;
            continue;
        }
        most -= 1;
        DecodedPicture picture = pixelsOf(decode);
        SDL_Surface* surface = picture.surface.get();
        decode.textureName = surface ? uploadSurfaceAsTexture(surface, wrapModeFor(entry->first)) : 0;
        if (decode.textureName == 0) {
            entry = pictures.erase(entry);  // its load decodes it again and reports the failure
            continue;
        }
        decode.width = surface->w;
        decode.height = surface->h;
        decode.mask = std::move(picture.mask);
        std::copy(std::begin(picture.opaque), std::end(picture.opaque), decode.opaque);
        uploaded += 1;
        ++entry;
    }
    return uploaded;
}

void dropPrefetchedPictures() {
    for (auto& [path, decode] : prefetchedPictures())
        decode.releaseTexture();
    prefetchedPictures().clear();
    PictureWorkers& workers = pictureWorkers();
    workers.stop->store(true);
    workers.running.clear();  // waits for each worker's running decode
    workers.stop = std::make_shared<std::atomic<bool>>(false);
}

void waitForUploads(bool wait, std::size_t workers) {
    gWaitForUploads = wait;
    if (wait || gNamesToDecode.empty())
        return;
    // Only for the textures still waiting: one unloaded since needs no decode.
    std::vector<PictureToDecode> names;
    const std::vector<Texture*>& waiting = waitingTextures();
    for (const std::string& name : gNamesToDecode) {
        const auto found = std::find_if(waiting.begin(), waiting.end(),
                                        [&name](const Texture* texture) { return texture->filename == name; });
        if (found != waiting.end())
            names.push_back(PictureToDecode{
                name, static_cast<std::size_t>((*found)->width) * static_cast<std::size_t>((*found)->height) * 4});
    }
    gNamesToDecode.clear();
    if (names.empty())
        return;
    workers = std::clamp<std::size_t>(workers, 1, names.size());
    std::vector<std::vector<PictureToDecode>> batches(workers);
    for (std::size_t i = 0; i < names.size(); ++i)
        batches[i % workers].push_back(names[i]);
    for (const std::vector<PictureToDecode>& batch : batches)
        prefetchPictureBatch(batch);
}

std::size_t uploadWaitingTextures(double milliseconds) {
    if (!graphicsReady())
        return 0;
    const auto start = std::chrono::steady_clock::now();
    std::size_t uploaded = 0;
    auto& pictures = prefetchedPictures();
    for (std::size_t i = 0; i < waitingTextures().size();) {
        if (uploaded > 0 && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= milliseconds)
            break;
        Texture* texture = waitingTextures()[i];
        const auto found = pictures.find(Texture::fileOnDisk(texture->filename));
        // Not decoded yet: those after it that are go first (their pixels make room for its
        // decode); one no decode is coming for, its bind decodes.
        if (found != pictures.end() && found->second.pixels.valid() &&
            found->second.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        texture->uploadIfWaiting();
        uploaded += 1;
    }
    return uploaded;
}

std::size_t texturesWaitingForUpload() {
    return waitingTextures().size();
}

std::size_t picturesDecodedAheadBytes() {
    return gDecodedAheadBytes.load();
}

std::size_t picturesDecodedAtLoad() {
    return gDecodedAtLoad;
}

std::size_t picturesWaitingForLoad() {
    return prefetchedPictures().size();
}

Vector2 fitToAspect(const Texture* texture, Vector2 box) {
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return box;
    const float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
    if (box.x >= box.y * aspect)
        return Vector2(box.y * aspect, box.y);
    return Vector2(box.x, box.x / aspect);
}

Vector2 aspectAtHeight(const Texture* texture, float halfHeight) {
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return Vector2(halfHeight, halfHeight);
    return Vector2(halfHeight * static_cast<float>(texture->width) / static_cast<float>(texture->height), halfHeight);
}

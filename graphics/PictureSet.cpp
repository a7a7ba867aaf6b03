#include "graphics/PictureSet.h"

#include "graphics/FontTexture.h"
#include "graphics/Texture.h"

namespace {

PictureSet* gCollector = nullptr;

} // namespace

void PictureSet::add(const std::shared_ptr<Texture>& texture) {
    // A rendered text has no file to read it back from.
    if (texture && mLetsGo && !texture->filename.empty() && !dynamic_cast<const FontTexture*>(texture.get()) &&
        !holds(texture.get()))
        mPictures.push_back(texture);
}

void PictureSet::add(const PictureSet& other) {
    for (const std::shared_ptr<Texture>& texture : other.mPictures)
        add(texture);
}

bool PictureSet::holds(const Texture* texture) const {
    for (const std::shared_ptr<Texture>& held : mPictures)
        if (held.get() == texture)
            return true;
    return false;
}

void PictureSet::remove(const Texture* texture) {
    std::erase_if(mPictures, [texture](const std::shared_ptr<Texture>& held) { return held.get() == texture; });
}

std::size_t PictureSet::letGo(std::initializer_list<const PictureSet*> shown) {
    std::size_t unloaded = 0;
    for (const std::shared_ptr<Texture>& texture : mPictures) {
        // Small pictures (tiles, icons) stay: they hold little and would only be read again.
        if (!texture->loaded || texture->mKeptLoaded ||
            static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4 < kSmallestLetGo)
            continue;
        bool showing = false;
        for (const PictureSet* other : shown)
            showing = showing || (other && other != this && other->holds(texture.get()));
        if (showing)
            continue;
        texture->unload();
        unloaded += 1;
    }
    return unloaded;
}

bool PictureSet::bringBack() {
    bool back = true;
    for (const std::shared_ptr<Texture>& texture : mPictures)
        back = back && texture->loaded && !texture->uploadWaiting();
    if (back)
        return true;
    waitForUploads(true);
    for (const std::shared_ptr<Texture>& texture : mPictures)
        texture->loadIfLetGo();
    // Three workers: the decodes are most of the wait, and the game's thread only uploads.
    waitForUploads(false, 3);
    // A picture that failed to load stays so; only those still on their way are waited for.
    for (const std::shared_ptr<Texture>& texture : mPictures)
        if (texture->uploadWaiting())
            return false;
    return true;
}

std::size_t PictureSet::loadedBytes() const {
    std::size_t bytes = 0;
    for (const std::shared_ptr<Texture>& texture : mPictures)
        if (texture->loaded && !texture->uploadWaiting())
            bytes += static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
    return bytes;
}

CollectPictures::CollectPictures(PictureSet* set) : mOuter(gCollector) {
    gCollector = set;
}

CollectPictures::~CollectPictures() {
    gCollector = mOuter;
}

void collectPicture(const std::shared_ptr<Texture>& texture) {
    if (gCollector)
        gCollector->add(texture);
}

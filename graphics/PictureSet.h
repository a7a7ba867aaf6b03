// The pictures a screen asked the caches for, so that a screen not shown can let them go and
// have them back before it shows again. A set that does not let go holds nothing.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

class Texture;

class PictureSet {
public:
    // Pictures of fewer pixel bytes are never let go.
    static constexpr std::size_t kSmallestLetGo = 256 * 1024;

    explicit PictureSet(bool letsGoWhileHidden = false) : mLetsGo(letsGoWhileHidden) {}
    bool letsGoWhileHidden() const { return mLetsGo; }
    void setLetsGoWhileHidden(bool letsGo) { mLetsGo = letsGo; }
    void add(const std::shared_ptr<Texture>& texture);
    // Takes in every picture of `other` (the pictures asked for while a screen was made).
    void add(const PictureSet& other);
    bool holds(const Texture* texture) const;
    // Out of the set (the texture itself is left as it is).
    void remove(const Texture* texture);
    // Unloads each loaded picture that none of `shown` holds (null entries skipped), that is
    // not kept loaded (Texture::mKeptLoaded) and not small; how many.
    std::size_t letGo(std::initializer_list<const PictureSet*> shown);
    // True when every picture is loaded. Otherwise those let go are loaded waiting (decoded on
    // worker threads, uploaded a few milliseconds a frame by the engine, see waitForUploads) and
    // the next calls say when all are up.
    bool bringBack();
    // Bytes of the loaded pictures' pixels (what the GL driver holds for them).
    std::size_t loadedBytes() const;
    std::size_t size() const { return mPictures.size(); }
    const std::vector<std::shared_ptr<Texture>>& pictures() const { return mPictures; }

private:
    std::vector<std::shared_ptr<Texture>> mPictures;
    bool mLetsGo;
};

// While one lives, every texture getTexture and getDataTexture hand out (found or made) is
// given to its set; they nest, the innermost taking.
class CollectPictures {
public:
    explicit CollectPictures(PictureSet* set);
    ~CollectPictures();
    CollectPictures(const CollectPictures&) = delete;
    CollectPictures& operator=(const CollectPictures&) = delete;

private:
    PictureSet* mOuter;
};

// Gives the texture to the innermost CollectPictures' set, when one lives.
void collectPicture(const std::shared_ptr<Texture>& texture);

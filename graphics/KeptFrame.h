// Pixels drawn once into a framebuffer of the viewport's size and copied back into the frame,
// pixel for pixel, while what they show stays the same (the caller's DrawKey says so). The copy
// gives back the same bytes only into 8-bit targets from a viewport at their corner; fit
// refuses any other target.
#pragma once
#include "graphics/DrawKey.h"

#include <cstdint>
#include <memory>

class Mesh;

class KeptFrame {
public:
    KeptFrame();
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Sizes the kept pixels to the framebuffer being drawn into and the viewport, remembering
    // that target; false when a copy would not reproduce them exactly. A new size forgets
    // the kept pixels.
    bool fit();
    // Whether the kept pixels were drawn with `key`.
    bool holds(const DrawKey& key) const { return !mKey.empty() && key == mKey; }
    // Between these two, drawing goes into the kept pixels (cleared, no scissor; or, with
    // `keepPixels`, as they are and scissor as set, to be drawn again in part); then they are
    // recorded as drawn with `key` and the target fit found is bound again.
    void beginRedraw(bool keepPixels = false);
    void endRedraw(DrawKey key);
    // Forgets what the kept pixels show (the next draw must draw them whole).
    void forget() { mKey.clear(); }
    // The kept pixels into the target fit found (only inside the scissor box when one is set).
    void copyIntoFrame() const;
    // Hands the GL objects back while the context stands.
    void release();
    // Trades pixels, key and GL objects with `other` (a picture drawn ahead changes hands).
    void swap(KeptFrame& other) noexcept;

private:
    std::uint32_t mFramebuffer = 0;
    std::uint32_t mTexture = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mTarget = 0;    // the draw and read framebuffers fit found bound
    std::int32_t mReading = 0;
    bool mScissored = false;     // the scissor test beginRedraw switched off
    DrawKey mKey;                // empty: the kept pixels are stale
    std::unique_ptr<Mesh> mCover;  // one triangle over the viewport
};

// A Sprite over a sprite sheet (equal cells, counted row by row from the top left) that plays
// named animations: a cell list with a frame rate, a loop flag and an interrupt flag. One
// animation is current and one may wait behind it. The animations come from the sheet's
// metadata file (the texture name up to its first '.', then ".arc"). Announces
// EventAnimationEnded on itself: wrapped 1 when a looping animation wraps, 0 when a one-shot
// ends. A time-driven sprite steps by its mTimeFlag (forward, backward, hold).
#pragma once
#include "graphics/Sprite.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DataElement;

// The cells of a "frames" value: numbers and ranges A-B (B excluded, counting down when A > B).
// With `cellCount`, a list naming a cell beyond the sheet is refused (nullopt) before a range
// is expanded: "0-4000000000" would otherwise ask for sixteen gigabytes.
std::optional<std::vector<std::uint32_t>> parseFrameList(const std::string& text,
                                                         std::uint64_t cellCount = std::uint64_t(1) << 32);
// How many frames a "frames" value makes, counted without expanding a range.
std::uint64_t frameListLength(const std::string& text);
// The most frames all the animations of one sheet may hold: a sheet's metadata asking for more
// is refused before anything is made (the game's largest sheet holds about a hundred).
constexpr std::size_t kMaxSheetFrames = 65536;
// Where a sheet's metadata lives: "assets/sprites/a.b.dds" -> "assets/sprites/a.arc".
std::string metadataPathFor(const std::string& textureFile);

class AnimatedSprite : public Sprite {
public:
    static constexpr const char* kClassName = "AnimatedSprite";

    struct Settings {
        bool interrupt = false;
        bool loop = false;
        std::int32_t framerate = 0;
    };

    // Without a mesh, SquareMesh. On SquareMesh each cell is drawn from the shared quads of its sheet
    // size (sheetQuads); any other quad has its coordinates rewritten at each cell.
    AnimatedSprite(std::shared_ptr<Texture> texture, std::shared_ptr<Mesh> mesh, std::shared_ptr<Shader> shader,
                   bool timeDriven);
    // The registry's prototype: as clone makes it.
    AnimatedSprite();
    // The current and queued lists point into this sprite's own maps.
    AnimatedSprite(const AnimatedSprite&) = delete;
    AnimatedSprite& operator=(const AnimatedSprite&) = delete;

    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override;
    void postLoad() override;
    const char* className() const override { return kClassName; }

    // Resources, then the metadata file, once.
    void load() override;
    // For sheets made in code without a metadata file.
    bool loadWithGrid(std::int32_t columns, std::int32_t rows);
    void setRowsColumns(std::int32_t columns, std::int32_t rows);
    // The first frame list stored under a name stays; the settings are replaced.
    void addAnimation(const std::string& name, const std::vector<std::uint32_t>& frames, bool loop, bool interrupt,
                      std::int32_t framerate);
    void addAnimationFrames(const std::string& name, const std::vector<std::uint32_t>& frames);
    // With the stored settings; a name without settings plays "Default" and answers false.
    bool playAnimation(const std::string& name, std::uint32_t startFrame);
    // Queues the animation; interruptible ones (and frame rate 0) replace the current at once.
    bool playAnimation(const std::string& name, bool loop, bool interrupt, std::int32_t framerate,
                       std::uint32_t startFrame);
    void playDefaultAnimation();

    void update() override;
    void draw() override;
    bool appendDrawKey(DrawKey& key) const override;
    void drawOutline() override;

    // Reads the metadata file of the texture's sheet (load calls it once the resources stand);
    // false, with one line, and the sprite stays not ready when it is missing or malformed.
    bool readMetadata();
    // The animations the metadata gave, by name.
    const std::map<std::string, Settings>& animations() const { return settings; }

    bool isReady() const { return ready; }
    // Whether the sheet has settings for the named animation (playAnimation would play it).
    bool hasAnimation(const std::string& name) const { return settings.count(name) != 0; }
    // Whether playing the named animation ends by itself (a ready sheet, frames, a frame rate
    // above 0, no loop): what a caller that waits for its end needs.
    bool playsToAnEnd(const std::string& name) const;
    std::uint32_t frameIndex() const { return mFrameIndex; }
    // The cell shown now (0 without a current animation).
    std::uint32_t currentCell() const;
    bool isFinished() const { return finished; }

    std::int32_t mCol = 0;
    std::int32_t mRow = 0;
    bool mCurrentLoop = false;
    bool mCurrentInterrupt = true;
    float mCurrentAnimationSpeed = 0.0f;   // seconds per frame
    bool mNextLoop = false;
    bool mNextInterrupt = false;
    float mNextAnimationSpeed = 0.0f;
    bool timeDriven = false;
    bool playing = true;                   // the clock runs

private:
    void commitQueuedAnimation();
    void updateAnimation();
    void applyCurrentCell();
    void announceEnd(std::int32_t wrapped);
    bool ready = false;
    std::map<std::string, std::vector<std::uint32_t>> frameLists;
    std::map<std::string, Settings> settings;
    const std::vector<std::uint32_t>* currentFrames = nullptr;
    const std::vector<std::uint32_t>* nextFrames = nullptr;
    std::uint32_t mFrameIndex = 0;
    bool pending = false;                  // a queued animation waits to become current
    float elapsed = 0.0f;                  // seconds since the last step
    bool endNoticePending = true;
    bool finished = false;
    std::shared_ptr<Mesh> mOwnQuad;        // for cells the shared quads do not hold
};

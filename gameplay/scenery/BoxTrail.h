// One cell of a box's recorded path: an end piece, a straight piece or a corner of the path
// sprite sheet ("end", "mid", "turn"), mirrored and turned by the shape its trail picks.
#pragma once
#include "gameplay/scenery/Trail.h"

#include <cstdint>
#include <vector>

struct BoxTrailConfig;

enum TrailPieceKind : std::int32_t {
    TrailPieceEnd = 0,
    TrailPieceMid = 1,
    TrailPieceTurn = 2,
};

struct TrailSegment {
    TrailPieceKind kind = TrailPieceEnd;
    bool reflectX = false;
    bool reflectY = false;
    float angle = 0.0f;  // radians
};

class BoxTrail : public Trail {
public:
    static constexpr const char* kClassName = "BoxTrail";
    static constexpr int kShapeCount = 6;

    // Starts invisible and not colliding, on the "Trail_BoxTrail_Layer" layer.
    BoxTrail();

    const char* className() const override { return kClassName; }

    // Once: the path sprite sheet with the config's scale and colour, and the shape table.
    void setup(const BoxTrailConfig& config);
    // Shapes 0-5: 0, 1 ends (pushed right, up), 2 straight right, 3 right then up, 4 up then
    // right, 5 straight up. Other indices change nothing.
    void setPiece(int shape);
    void resetSegments();

    // The kind's animation name.
    static const char* animationName(TrailPieceKind kind);

    bool mIsSetUp = false;
    std::int32_t mShape = -1;  // the row last applied, for the tools and tests
    std::vector<TrailSegment> mSegments = std::vector<TrailSegment>(kShapeCount);
};

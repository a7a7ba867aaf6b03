// The drawing kit every art generator shares: flat anti-aliased shapes (coverage sampled 4 x 4
// per pixel) blended into an RGBA image, each shape visiting only the pixels of its own bounds, so
// large sprite sheets of many frames draw quickly. Frames draw in their own cell's coordinates.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Colour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// 0xRRGGBB with an alpha.
Colour rgb(std::uint32_t hex, float alpha = 1.0f);
// The colour moved toward another by t (0..1).
Colour mix(Colour from, Colour to, float t);

class Raster {
public:
    Raster(int width, int height);

    // Blends `colour` where `inside` holds, within the pixel box [x0, x1) x [y0, y1) (y down).
    void shape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Colour colour);
    bool savePng(const std::string& path) const;
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    int mWidth, mHeight;
    std::vector<Colour> mPixels;
};

// One cell of a sheet: shapes in the cell's own pixel coordinates, clipped to the cell.
class Frame {
public:
    Frame(Raster& raster, int column, int row, int cellWidth, int cellHeight);
    // The whole picture as one frame.
    explicit Frame(Raster& raster);

    void circle(float cx, float cy, float radius, Colour colour);
    void ellipse(float cx, float cy, float rx, float ry, Colour colour);
    void ring(float cx, float cy, float outer, float inner, Colour colour);
    void rect(float x, float y, float w, float h, float radius, Colour colour);
    void polygon(std::vector<std::pair<float, float>> points, Colour colour);
    void line(float x0, float y0, float x1, float y1, float thickness, Colour colour);
    // A ring sector from angle a0 to a1 (radians, counter-clockwise from +x, y down on screen).
    void arc(float cx, float cy, float outer, float inner, float a0, float a1, Colour colour);

    // Blends `colour` where `inside` holds within the box [x0, x1) x [y0, y1) of the frame.
    void fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Colour colour);
    // The same over the whole frame.
    void fill(const std::function<bool(float, float)>& inside, Colour colour);

    float width() const { return static_cast<float>(mWidth); }
    float height() const { return static_cast<float>(mHeight); }

private:

    Raster& mRaster;
    float mX, mY;
    int mWidth, mHeight;
};

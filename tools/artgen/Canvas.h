// A small RGBA canvas for the generated art: flat shapes with anti-aliased edges (each pixel
// samples its coverage on a 4 x 4 grid), drawn into cells of a sprite sheet, saved as PNG.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// "#RRGGBB" with an alpha.
Rgba hex(const char* text, float alpha = 1.0f);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // Blends `colour` wherever `inside` holds, in pixel coordinates (y down) of the canvas.
    void fill(const std::function<bool(float x, float y)>& inside, Rgba colour);
    // Shapes, in pixel coordinates.
    void circle(float cx, float cy, float radius, Rgba colour);
    void ring(float cx, float cy, float outer, float inner, Rgba colour);
    void roundedRect(float x, float y, float w, float h, float radius, Rgba colour);
    void polygon(const std::vector<std::pair<float, float>>& points, Rgba colour);
    // A thick line with round ends.
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba colour);
    // False with a line on stderr when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    int mWidth;
    int mHeight;
    std::vector<Rgba> mPixels;
};

// Draws into one cell of a sheet: coordinates are relative to the cell's top-left corner.
class Cell {
public:
    Cell(Canvas& canvas, int column, int row, int cellWidth, int cellHeight);
    float width() const { return static_cast<float>(mWidth); }
    float height() const { return static_cast<float>(mHeight); }
    void circle(float cx, float cy, float radius, Rgba colour);
    void ring(float cx, float cy, float outer, float inner, Rgba colour);
    void roundedRect(float x, float y, float w, float h, float radius, Rgba colour);
    void polygon(std::vector<std::pair<float, float>> points, Rgba colour);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba colour);

private:
    Canvas& mCanvas;
    float mX, mY;
    int mWidth, mHeight;
};

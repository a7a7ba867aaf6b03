// The drawing kit every art generator shares: anti-aliased shapes (coverage sampled 4 x 4 per
// pixel) in flat colours or gradients, and text in the DejaVu fonts through SDL2_ttf, blended
// into an RGBA image; each shape visits only the pixels of its own bounds, so large sprite sheets
// of many frames draw quickly. Frames draw in their own cell's coordinates.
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

// A colour that depends on the point (x, y) of the frame: gradients.
using Shading = std::function<Colour(float, float)>;
// From `from` at (x0, y0) to `to` at (x1, y1), constant across the line between them.
Shading linearGradient(float x0, float y0, Colour from, float x1, float y1, Colour to);
// From `inner` at the centre to `outer` at the radius and beyond.
Shading radialGradient(float cx, float cy, float radius, Colour inner, Colour outer);

enum class Align { Left, Centre, Right };

class Raster {
public:
    Raster(int width, int height);

    // Blends `colour` where `inside` holds, within the pixel box [x0, x1) x [y0, y1) (y down).
    void shape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Colour colour);
    // The same with a colour per point (in the raster's pixel coordinates).
    void shape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
               const Shading& colour);
    // Blends `colour` at coverage `a` (0..1) into one pixel; pixels outside are skipped.
    void blend(int x, int y, Colour colour, float a);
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
    // Rounded rectangle and ellipse filled with a gradient (or any shading).
    void rect(float x, float y, float w, float h, float radius, const Shading& colour);
    void ellipse(float cx, float cy, float rx, float ry, const Shading& colour);
    void polygon(std::vector<std::pair<float, float>> points, const Shading& colour);

    // One line of text in DejaVu Sans (bold when asked) whose capital letters are about
    // `height` pixels tall; (x, y) is the middle of the line's left edge, centre or right edge.
    // Returns the width drawn. Unreadable fonts print one line and draw nothing.
    float text(float x, float y, const std::string& line, float height, Colour colour, Align align = Align::Centre,
               bool bold = false);
    // Lines of text from the top at `y`, one every `spacing` x height.
    void paragraph(float x, float y, const std::vector<std::string>& lines, float height, Colour colour,
                   Align align = Align::Left, float spacing = 1.6f, bool bold = false);

    // Blends `colour` where `inside` holds within the box [x0, x1) x [y0, y1) of the frame.
    void fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Colour colour);
    void fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
              const Shading& colour);
    // The same over the whole frame.
    void fill(const std::function<bool(float, float)>& inside, Colour colour);

    float width() const { return static_cast<float>(mWidth); }
    float height() const { return static_cast<float>(mHeight); }

private:
    Raster& mRaster;
    float mX, mY;
    int mWidth, mHeight;
};

// Where the text's fonts are read from (Debian's fonts-dejavu-core by default).
void setFontFolder(const std::string& folder);

// A picture of one frame, or a sheet of `count` cells in one row, drawn and saved as PNG.
bool savePicture(const std::string& path, int width, int height, const std::function<void(Frame&)>& draw);
bool saveSheet(const std::string& path, int count, int cellWidth, int cellHeight,
               const std::function<void(Frame&, int)>& draw);

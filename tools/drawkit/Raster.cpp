/*
 * Draws shapes and text into a float pixel buffer and saves it as PNG. A Frame call builds a box
 * and an inside test in cell coordinates; Frame's fill clips the box to the cell and shifts it
 * into the sheet, cover counts sample hits, and Raster's blend mixes the colour into mPixels. Text
 * skips the sampling and blends glyph alpha directly. Later calls paint over earlier ones. Fonts
 * are cached for the whole process, so a font folder has to be set before the first text is drawn.
 */
#include "Raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

// Takes red from the top of the low 24 bits: 0xF4A259 gives 244, 162 and 89, each divided by 255.
// Higher bits are ignored.
Colour rgb(std::uint32_t hex, float alpha) {
    return Colour{static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed along with the colour, so a gradient can fade out. t is used as given; the
// gradients below clamp it to 0..1 first.
Colour mix(Colour from, Colour to, float t) {
    return Colour{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t};
}

Raster::Raster(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    // A fresh raster is fully clear, so the first paint on a pixel shows its own colour with
    // nothing mixed in.
    for (Colour& pixel : mPixels)
        pixel.a = 0.0f;
}

// The returned function holds copies of all arguments, so it may outlive this call.
Shading linearGradient(float x0, float y0, Colour from, float x1, float y1, Colour to) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the point onto the line between the two ends: from x 0 to 100, a point at x 25
        // gives 0.25 whatever its y. Beyond the ends the end colours go on, and equal ends give
        // the first colour.
        const float t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
        return mix(from, to, t);
    };
}

Shading radialGradient(float cx, float cy, float radius, Colour inner, Colour outer) {
    return [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        // A radius of 0 or less gives the outer colour everywhere.
        return mix(inner, outer, radius > 0 ? std::clamp(d / radius, 0.0f, 1.0f) : 1.0f);
    };
}

namespace {

// Coverage sampling shared by flat and shaded shapes; `colourAt` is asked once per pixel hit,
// at the pixel's centre.
template <class ColourAt>
void cover(Raster& raster, float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
           const ColourAt& colourAt) {
    constexpr int kSamples = 4;
    // Rounds the box outwards to whole pixels and cuts it to the raster. Points beyond the box are
    // never tested, so a box that is too small would cut off its shape.
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(raster.width(), static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(raster.height(), static_cast<int>(std::ceil(y1)));
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
            if (hits == 0)
                continue;
            // With 4 of 16 points inside the coverage is 0.25. A shaded edge pixel still takes its
            // colour from the pixel's centre, even when that lies just outside the shape.
            const float coverage = static_cast<float>(hits) / (kSamples * kSamples);
            raster.blend(px, py, colourAt(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f), coverage);
        }
    }
}

} // namespace

void Raster::shape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                   Colour colour) {
    // A flat colour is passed as a shading that ignores the position, so both kinds share one
    // loop.
    cover(*this, x0, y0, x1, y1, inside, [colour](float, float) { return colour; });
}

void Raster::shape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                   const Shading& colour) {
    cover(*this, x0, y0, x1, y1, inside, colour);
}

// Pixels outside the raster are dropped without a message. Coverage multiplies the colour's own
// alpha, so alpha 0.5 at coverage 0.5 paints with 0.25.
void Raster::blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || coverage <= 0.0f)
        return;
    const float a = colour.a * coverage;
    Colour& dst = mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
    const float outA = a + dst.a * (1.0f - a);
    // Weighs both colours by their alpha, then divides by the result's alpha because the buffer
    // stores colour unmultiplied. Clear on clear would be 0 / 0 and gives 0 instead.
    auto over = [&](float src, float under) { return outA > 0 ? (src * a + under * dst.a * (1.0f - a)) / outA : 0.0f; };
    dst = Colour{over(colour.r, dst.r), over(colour.g, dst.g), over(colour.b, dst.b), outA};
}

bool Raster::savePng(const std::string& path) const {
    std::vector<std::uint8_t> bytes(mPixels.size() * 4);
    for (std::size_t i = 0; i < mPixels.size(); ++i) {
        const Colour& p = mPixels[i];
        const float channels[4] = {p.r, p.g, p.b, p.a};
        for (std::size_t c = 0; c < 4; ++c)
            bytes[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
    }
    // The surface points into bytes without copying, so bytes must live until it is freed. RGBA32
    // means red, green, blue, alpha in memory order on either byte order, matching the loop above.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), mWidth, mHeight, 32, mWidth * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved)
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

Frame::Frame(Raster& raster, int column, int row, int cellWidth, int cellHeight)
    : mRaster(raster), mX(static_cast<float>(column * cellWidth)), mY(static_cast<float>(row * cellHeight)),
      mWidth(cellWidth), mHeight(cellHeight) {}

// One cell that covers the whole raster.
Frame::Frame(Raster& raster) : Frame(raster, 0, 0, raster.width(), raster.height()) {}

void Frame::fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Colour colour) {
    // Clipped to the cell, so no shape bleeds into a neighbouring frame.
    const float cx0 = std::max(x0, 0.0f), cy0 = std::max(y0, 0.0f);
    const float cx1 = std::min(x1, width()), cy1 = std::min(y1, height());
    // A box entirely outside the cell leaves nothing to paint.
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    // The shape's test expects cell coordinates while cover works in sheet coordinates, so the
    // offset is taken off again: in a cell starting at 128, sheet x 138 is tested as 10.
    const float ox = mX, oy = mY;
    mRaster.shape(ox + cx0, oy + cy0, ox + cx1, oy + cy1,
                  [&](float x, float y) { return inside(x - ox, y - oy); }, colour);
}

void Frame::fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                 const Shading& colour) {
    const float cx0 = std::max(x0, 0.0f), cy0 = std::max(y0, 0.0f);
    const float cx1 = std::min(x1, width()), cy1 = std::min(y1, height());
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const float ox = mX, oy = mY;
    // The shading is shifted back as well, so one gradient looks the same in every cell of a
    // sheet.
    mRaster.shape(ox + cx0, oy + cy0, ox + cx1, oy + cy1, [&](float x, float y) { return inside(x - ox, y - oy); },
                  [&](float x, float y) { return colour(x - ox, y - oy); });
}

void Frame::fill(const std::function<bool(float, float)>& inside, Colour colour) {
    fill(0.0f, 0.0f, width(), height(), inside, colour);
}

void Frame::circle(float cx, float cy, float radius, Colour colour) {
    ellipse(cx, cy, radius, radius, colour);
}

namespace {

// A shape's box in frame pixels and its inside test: one builder per shape serves flat colours
// and shadings alike.
struct Outline {
    // The box must enclose every point the test accepts. The builders leave one pixel of slack on
    // each side.
    float x0, y0, x1, y1;
    std::function<bool(float, float)> inside;
};

Outline ellipseOutline(float cx, float cy, float rx, float ry) {
    return {cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, [=](float x, float y) {
                // Scales the ellipse to a unit circle. A radius of 0 divides by zero, the
                // comparison then fails and nothing is painted.
                const float u = (x - cx) / rx, v = (y - cy) / ry;
                return u * u + v * v <= 1.0f;
            }};
}

Outline rectOutline(float x0, float y0, float w, float h, float radius) {
    return {x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1, [=](float x, float y) {
                const float hx = w / 2, hy = h / 2;
                const float dx = std::fabs(x - (x0 + hx)), dy = std::fabs(y - (y0 + hy));
                if (dx > hx || dy > hy)
                    return false;
                // How far the point lies past the centre lines of the corner arcs; both are 0 away
                // from the corners. A radius of half the height makes the ends full half circles,
                // and 0 keeps the corners square.
                const float qx = std::max(dx - (hx - radius), 0.0f), qy = std::max(dy - (hy - radius), 0.0f);
                return qx * qx + qy * qy <= radius * radius;
            }};
}

Outline polygonOutline(std::vector<std::pair<float, float>> points) {
    // Reads the first point unchecked, so the list must not be empty; both polygon methods return
    // early for that.
    float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (auto [x, y] : points) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return {x0 - 1, y0 - 1, x1 + 1, y1 + 1, [points = std::move(points)](float x, float y) {
                bool in = false;
                for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    // Counts edges crossed to the right of the point; an odd count is inside, so
                    // overlapping parts of a self-crossing outline can become holes. The first
                    // condition also rules out level edges, which would divide by zero.
                    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                        in = !in;
                }
                return in;
            }};
}

} // namespace

void Frame::ellipse(float cx, float cy, float rx, float ry, Colour colour) {
    const Outline o = ellipseOutline(cx, cy, rx, ry);
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::ellipse(float cx, float cy, float rx, float ry, const Shading& colour) {
    const Outline o = ellipseOutline(cx, cy, rx, ry);
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::ring(float cx, float cy, float outer, float inner, Colour colour) {
    fill(cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Compares squared distances, which saves a root per sample. Both edges belong to the
        // ring.
        return d <= outer * outer && d >= inner * inner;
    }, colour);
}

// Angles are in radians, with 0 to the right and growing counter-clockwise on screen; the paint
// runs from a0 up to a1.
void Frame::arc(float cx, float cy, float outer, float inner, float a0, float a1, Colour colour) {
    constexpr float kTurn = 6.2831853f;
    fill(cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d > outer * outer || d < inner * inner)
            return false;
        // The minus turns the downward y around, so a point straight above the centre is at pi /
        // 2.
        float a = std::atan2(-(y - cy), x - cx) - a0;
        // Brings the difference into one turn from 0, since fmod keeps the sign of a negative
        // input. For an arc from 0 to pi / 2, a point straight below starts at -pi / 2, becomes 3
        // pi / 2 and is left out.
        a = std::fmod(std::fmod(a, kTurn) + kTurn, kTurn);
        return a <= a1 - a0;
    }, colour);
}

void Frame::rect(float x0, float y0, float w, float h, float radius, Colour colour) {
    const Outline o = rectOutline(x0, y0, w, h, radius);
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::rect(float x0, float y0, float w, float h, float radius, const Shading& colour) {
    const Outline o = rectOutline(x0, y0, w, h, radius);
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::polygon(std::vector<std::pair<float, float>> points, Colour colour) {
    if (points.empty())
        return;
    const Outline o = polygonOutline(std::move(points));
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::polygon(std::vector<std::pair<float, float>> points, const Shading& colour) {
    if (points.empty())
        return;
    const Outline o = polygonOutline(std::move(points));
    fill(o.x0, o.y0, o.x1, o.y1, o.inside, colour);
}

void Frame::line(float x0, float y0, float x1, float y1, float thickness, Colour colour) {
    const float r = thickness / 2;
    // The box grows by the half thickness on all sides to make room for the round ends.
    fill(std::min(x0, x1) - r - 1, std::min(y0, y1) - r - 1, std::max(x0, x1) + r + 1, std::max(y0, y1) + r + 1,
         [=](float x, float y) {
             const float dx = x1 - x0, dy = y1 - y0;
             const float length = dx * dx + dy * dy;
             // Position of the nearest point along the segment, held to its ends. A segment
             // without length uses its start and paints a disc.
             const float t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
             const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
             return ex * ex + ey * ey <= r * r;
         },
         colour);
}

namespace {

// A static inside the function is ready on first use, whatever order globals are set up in. The
// reference lets setFontFolder replace it.
std::string& fontFolder() {
    static std::string folder = "/usr/share/fonts/truetype/dejavu";
    return folder;
}

// Every font opened, closed with the font library when the tool ends.
struct OpenFonts {
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    // Fonts have to be closed before TTF_Quit shuts the library down. Null entries stand for fonts
    // that failed to open.
    ~OpenFonts() {
        for (auto& [key, font] : fonts)
            if (font)
                TTF_CloseFont(font);
        if (TTF_WasInit())
            TTF_Quit();
    }
};

// Opened once per face and point size, for the life of the tool.
TTF_Font* openFont(bool bold, int points) {
    static OpenFonts open;
    std::map<std::pair<bool, int>, TTF_Font*>& fonts = open.fonts;
    const auto key = std::make_pair(bold, points);
    if (auto found = fonts.find(key); found != fonts.end())
        return found->second;
    // The library starts with the first font asked for, so pictures without text do not need it.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "Fonts unavailable: %s\n", TTF_GetError());
        // Failures are cached too: the same face and size is not tried again and its message
        // appears once.
        return fonts[key] = nullptr;
    }
    const std::string path = fontFolder() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(path.c_str(), points);
    if (!font)
        std::fprintf(stderr, "Could not open %s: %s\n", path.c_str(), TTF_GetError());
    return fonts[key] = font;
}

constexpr float kCapHeight = 0.729f;  // DejaVu Sans capitals, in ems

} // namespace

// The cache key holds only face and size, so a font that is already open keeps coming from the old
// folder. Call this before any text.
void setFontFolder(const std::string& folder) {
    fontFolder() = folder;
}

float Frame::text(float x, float y, const std::string& line, float height, Colour colour, Align align, bool bold) {
    // height is that of the capitals, so it is turned into a font size: 20 / 0.729 is 27.4,
    // rounded to 27. The max keeps tiny heights at a valid size.
    const int points = std::max(1, static_cast<int>(std::lround(height / kCapHeight)));
    TTF_Font* font = openFont(bold, points);
    if (!font || line.empty())
        return 0.0f;
    // Rendered in white because only the alpha is read below; the wanted colour comes in at the
    // blend.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!surface) {
        std::fprintf(stderr, "Could not draw the text '%s': %s\n", line.c_str(), TTF_GetError());
        return 0.0f;
    }
    const float w = static_cast<float>(surface->w);
    // x is the left edge, the middle or the right edge of the text, depending on align.
    const float left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    // The capitals' middle sits on y.
    const float top = y - (static_cast<float>(TTF_FontAscent(font)) - 0.5f * kCapHeight * static_cast<float>(points));
    // Whole pixels only, so the glyphs' own smoothing is copied without being resampled.
    const int ox = static_cast<int>(std::lround(left)), oy = static_cast<int>(std::lround(top));
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int py = 0; py < surface->h; ++py)
        for (int px = 0; px < surface->w; ++px) {
            const int fx = ox + px, fy = oy + py;
            // Clips to the cell here, since blend knows only the bounds of the whole raster and
            // would let text run into the next cell.
            if (fx < 0 || fy < 0 || fx >= mWidth || fy >= mHeight)
                continue;
            // Byte 3 of each pixel is alpha. Rows are stepped by pitch because a surface may pad
            // them.
            const std::uint8_t a = pixels[py * surface->pitch + px * 4 + 3];
            if (a)
                mRaster.blend(static_cast<int>(mX) + fx, static_cast<int>(mY) + fy, colour, a / 255.0f);
        }
    SDL_FreeSurface(surface);
    // The full width of the text, even when part of it was clipped.
    return w;
}

void Frame::paragraph(float x, float y, const std::vector<std::string>& lines, float height, Colour colour,
                      Align align, float spacing, bool bold) {
    // y is the middle of the first line's capitals and spacing is a multiple of height: at height
    // 20 and spacing 1.5 the third line sits 60 lower. An empty string draws nothing but still
    // takes up its row.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(x, y + static_cast<float>(i) * spacing * height, lines[i], height, colour, align, bold);
}

bool savePicture(const std::string& path, int width, int height, const std::function<void(Frame&)>& draw) {
    Raster raster(width, height);
    Frame frame(raster);
    draw(frame);
    return raster.savePng(path);
}

bool saveSheet(const std::string& path, int count, int cellWidth, int cellHeight,
               const std::function<void(Frame&, int)>& draw) {
    // All cells lie in one row: 4 cells of 128 make a sheet 512 wide, and draw gets the cell's
    // index from the left.
    Raster raster(count * cellWidth, cellHeight);
    for (int i = 0; i < count; ++i) {
        Frame frame(raster, i, 0, cellWidth, cellHeight);
        draw(frame, i);
    }
    return raster.savePng(path);
}

/*
 * Paints shapes by asking a test, point by point, whether that point lies inside. Cell adds its
 * corner in the sheet to the coordinates it gets and hands them to the Canvas shape of the same
 * name; each of those builds a test and passes it to fill, which blends into mPixels. Later shapes
 * go over earlier ones, so the order of calls is the order of layers. Pixels are floats whose
 * colour is not multiplied by alpha, and they become bytes only in savePng.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The first character is skipped unread, so the text needs its leading '#'. In "#F4A259" the red
// part is 0xF4, which gives 244 / 255, about 0.957.
Rgba hex(const char* text, float alpha) {
    const unsigned long value = std::strtoul(text + 1, nullptr, 16);
    return Rgba{static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                static_cast<float>(value & 0xFF) / 255.0f, alpha};
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

// Tests 16 points in every pixel of the canvas, however small the shape, so the cost follows the
// canvas size.
void Canvas::fill(const std::function<bool(float, float)>& inside, Rgba colour) {
    constexpr int kSamples = 4;
    for (int py = 0; py < mHeight; ++py) {
        for (int px = 0; px < mWidth; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
            if (hits == 0)
                continue;
            // Coverage scales the alpha: a colour of alpha 0.5 that hits 8 of 16 points paints
            // with 0.25. Over an opaque pixel that keeps 0.75 of the old colour and outA stays 1.
            const float a = colour.a * static_cast<float>(hits) / (kSamples * kSamples);
            Rgba& dst = mPixels[static_cast<std::size_t>(py * mWidth + px)];
            const float outA = a + dst.a * (1.0f - a);
            // Dividing by outA takes the alpha back out of the sum. The check avoids 0 / 0 when a
            // clear colour meets a clear pixel.
            auto mix = [&](float src, float d) { return outA > 0 ? (src * a + d * dst.a * (1.0f - a)) / outA : 0.0f; };
            dst = Rgba{mix(colour.r, dst.r), mix(colour.g, dst.g), mix(colour.b, dst.b), outA};
        }
    }
}

void Canvas::circle(float cx, float cy, float radius, Rgba colour) {
    fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; }, colour);
}

void Canvas::ring(float cx, float cy, float outer, float inner, Rgba colour) {
    fill([=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    }, colour);
}

void Canvas::roundedRect(float x0, float y0, float w, float h, float radius, Rgba colour) {
    fill([=](float x, float y) {
        // Distance past the inner box where the corner arcs are centred; it is 0 along the
        // straight edges, so only corners are cut. Radius 0 leaves square corners.
        const float qx = std::max(std::fabs(x - (x0 + w / 2)) - (w / 2 - radius), 0.0f);
        const float qy = std::max(std::fabs(y - (y0 + h / 2)) - (h / 2 - radius), 0.0f);
        return std::fabs(x - (x0 + w / 2)) <= w / 2 && std::fabs(y - (y0 + h / 2)) <= h / 2 &&
               qx * qx + qy * qy <= radius * radius;
    }, colour);
}

void Canvas::polygon(const std::vector<std::pair<float, float>>& points, Rgba colour) {
    fill([&points](float x, float y) {
        bool inside = false;
        // Even-odd rule: each edge crossed to the right of the point flips the answer. With no
        // points the loop never runs, so the wrapped j is not used and nothing is painted.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    }, colour);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgba colour) {
    fill([=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float length = dx * dx + dy * dy;
        // Nearest place on the segment, held between its ends, which makes the ends round. Equal
        // end points give t = 0 and so a disc.
        const float t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
        const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        return ex * ex + ey * ey <= thickness * thickness / 4;
    }, colour);
}

bool Canvas::savePng(const std::string& path) const {
    std::vector<std::uint8_t> bytes(mPixels.size() * 4);
    for (std::size_t i = 0; i < mPixels.size(); ++i) {
        const Rgba& p = mPixels[i];
        const float channels[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < 4; ++c)
            bytes[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
    }
    // The surface borrows bytes rather than copying them, so the vector has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), mWidth, mHeight, 32, mWidth * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved)
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

Cell::Cell(Canvas& canvas, int column, int row, int cellWidth, int cellHeight)
    : mCanvas(canvas), mX(static_cast<float>(column * cellWidth)), mY(static_cast<float>(row * cellHeight)),
      mWidth(cellWidth), mHeight(cellHeight) {}

void Cell::circle(float cx, float cy, float radius, Rgba colour) {
    mCanvas.circle(mX + cx, mY + cy, radius, colour);
}

void Cell::ring(float cx, float cy, float outer, float inner, Rgba colour) {
    mCanvas.ring(mX + cx, mY + cy, outer, inner, colour);
}

void Cell::roundedRect(float x, float y, float w, float h, float radius, Rgba colour) {
    mCanvas.roundedRect(mX + x, mY + y, w, h, radius, colour);
}

// Takes the points by value because they are shifted in place.
void Cell::polygon(std::vector<std::pair<float, float>> points, Rgba colour) {
    for (auto& [x, y] : points) {
        x += mX;
        y += mY;
    }
    mCanvas.polygon(points, colour);
}

void Cell::line(float x0, float y0, float x1, float y1, float thickness, Rgba colour) {
    mCanvas.line(mX + x0, mY + y0, mX + x1, mY + y1, thickness, colour);
}

#include "TextureGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace lt::texgen {

namespace {

// --- Tileable noise ----------------------------------------------------------------------------------

uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
float rand01(int x, int y, uint32_t seed) { return static_cast<float>(hash3(x, y, seed) & 0xFFFFFF) / 16777216.0f; }
int wrap(int i, int period) { return ((i % period) + period) % period; }
float smooth(float t) { return t * t * (3 - 2 * t); }
float mixf(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float a, float b, float x) { return smooth(clamp01((x - a) / (b - a))); }

/// Value noise on a lattice of `period` cells across the picture (u, v in 0…1), repeating at the edges.
float noise(float u, float v, int period, uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    auto at = [&](int i, int j) { return rand01(wrap(i, period), wrap(j, period), seed); };
    return mixf(mixf(at(x0, y0), at(x0 + 1, y0), fx), mixf(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

/// Octaves of noise, each twice as fine and half as strong; 0…1.
float fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise(u, v, period << o, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

/// Cellular noise: distances to the nearest and second-nearest feature point, and the nearest cell's id.
struct Cells {
    float f1, f2;
    uint32_t id;
};
Cells cells(float u, float v, int period, uint32_t seed, float jitter = 1.0f) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cells c{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = wrap(cx + i, period), gy = wrap(cy + j, period);
            const float px = static_cast<float>(cx + i) + 0.5f + (rand01(gx, gy, seed) - 0.5f) * jitter;
            const float py = static_cast<float>(cy + j) + 0.5f + (rand01(gx, gy, seed + 7) - 0.5f) * jitter;
            const float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                c.id = hash3(gx, gy, seed + 13);
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

// --- Pictures ------------------------------------------------------------------------------------------

struct Rgb {
    float r, g, b;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb mix(Rgb a, Rgb b, float t) { return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t)}; }
Rgb hex(uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}

/// A surface being drawn: colour, alpha and height per texel.
struct Canvas {
    int w, h;
    std::vector<Rgb> colour;
    std::vector<float> alpha, height;
    Canvas(int width, int hgt) : w(width), h(hgt), colour(size_t(width) * size_t(hgt), Rgb{0, 0, 0}),
                                 alpha(size_t(width) * size_t(hgt), 1.0f), height(size_t(width) * size_t(hgt), 0.0f) {}
    size_t at(int x, int y) const { return size_t(wrap(y, h)) * size_t(w) + size_t(wrap(x, w)); }
    /// Runs `f(x, y, u, v)` for every texel; u, v at the texel's centre in 0…1.
    template <class F>
    void each(F f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y, (static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
    }
};

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

Picture albedoOf(const Canvas& c) {
    Picture p{c.w, c.h, std::vector<uint8_t>(size_t(c.w) * size_t(c.h) * 4)};
    for (size_t i = 0; i < c.colour.size(); ++i) {
        p.rgba[i * 4 + 0] = byte(c.colour[i].r);
        p.rgba[i * 4 + 1] = byte(c.colour[i].g);
        p.rgba[i * 4 + 2] = byte(c.colour[i].b);
        p.rgba[i * 4 + 3] = byte(c.alpha[i]);
    }
    return p;
}

/// The normal map of the height field: `strength` is how steep one unit of height across one texel is.
Picture normalOf(const Canvas& c, float strength) {
    Picture p{c.w, c.h, std::vector<uint8_t>(size_t(c.w) * size_t(c.h) * 4)};
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Slopes across (x right) and down (y grows downward in the picture).
            const float gx = (c.height[c.at(x + 1, y)] - c.height[c.at(x - 1, y)]) * 0.5f * strength;
            const float gy = (c.height[c.at(x, y + 1)] - c.height[c.at(x, y - 1)]) * 0.5f * strength;
            // Facing (−gx, +gy, 1) with y pointing up the picture.
            const float nx = -gx, ny = gy, len = std::sqrt(nx * nx + ny * ny + 1.0f);
            const size_t i = (size_t(y) * size_t(c.w) + size_t(x)) * 4;
            p.rgba[i + 0] = byte(nx / len * 0.5f + 0.5f);
            p.rgba[i + 1] = byte(ny / len * 0.5f + 0.5f);
            p.rgba[i + 2] = byte(1.0f / len * 0.5f + 0.5f);
            p.rgba[i + 3] = 255;
        }
    return p;
}

// --- The letters of the painted signs: strokes on a 4 × 6 grid (x right, y down) -------------------------

using Stroke = std::vector<std::array<float, 2>>;
const std::map<char, std::vector<Stroke>>& strokeFont() {
    static const std::map<char, std::vector<Stroke>> font = {
        {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}}},
        {'B', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{0, 0}, {3, 0}, {3.7f, 0.8f}, {3.7f, 2.2f}, {3, 3}}}},
        {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'D', {{{0, 0}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5f}, {2.3f, 3.5f}}}},
        {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.6f}}, {{1.3f, 2.6f}, {4, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3.5f}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'W', {{{0, 0}, {1, 6}, {2, 2.5f}, {3, 6}, {4, 0}}}},
        {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
        {'1', {{{1, 1}, {2.3f, 0}, {2.3f, 6}}, {{1, 6}, {3.6f, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'!', {{{2, 0}, {2, 4}}, {{2, 5.8f}, {2, 6}}}},
        {'-', {{{0.5f, 3}, {3.5f, 3}}}},
        {'.', {{{2, 5.8f}, {2, 6}}}},
    };
    return font;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = clamp01(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/// Paints `text` centred in the box (x0, y0)–(x1, y1) of the canvas: brush-painted strokes (a little
/// uneven, as a sign painter's are), raised a touch in the height field.
void letter(Canvas& c, const std::string& text, int x0, int y0, int x1, int y1, Rgb ink, uint32_t seed) {
    const auto& font = strokeFont();
    const float boxW = static_cast<float>(x1 - x0), boxH = static_cast<float>(y1 - y0);
    // Letters are 4 units wide with 1.6 between; the text fills at most 86 % of the box's width.
    const float units = static_cast<float>(text.size()) * 5.6f - 1.6f;
    const float scale = std::min(boxH * 0.62f / 6.0f, boxW * 0.86f / units);
    const float width = units * scale, left = static_cast<float>(x0) + (boxW - width) * 0.5f;
    const float top = static_cast<float>(y0) + (boxH - 6.0f * scale) * 0.5f;
    const float pen = scale * 0.55f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float best = 1e9f;
            for (size_t k = 0; k < text.size(); ++k) {
                auto it = font.find(text[k]);
                if (it == font.end()) continue;
                const float ox = left + static_cast<float>(k) * 5.6f * scale;
                const float lx = (static_cast<float>(x) + 0.5f - ox) / scale, ly = (static_cast<float>(y) + 0.5f - top) / scale;
                if (lx < -1.5f || lx > 5.5f) continue;
                for (const Stroke& s : it->second)
                    for (size_t i = 0; i + 1 < s.size(); ++i)
                        best = std::min(best, segmentDistance(lx, ly, s[i][0], s[i][1], s[i + 1][0], s[i + 1][1]) * scale);
            }
            const float wobble = (noise(static_cast<float>(x) / static_cast<float>(c.w), static_cast<float>(y) / static_cast<float>(c.h), 64, seed) - 0.5f) * pen * 0.35f;
            const float cover = 1.0f - smoothstep(pen - 1.0f, pen + 0.6f, best + wobble);
            if (cover <= 0) continue;
            const size_t i = c.at(x, y);
            c.colour[i] = mix(c.colour[i], ink, cover);
            c.height[i] += cover * 0.15f;
        }
}

// --- The surfaces ---------------------------------------------------------------------------------------

Surface brick() {
    // 1 m square: 4 bricks of 25 cm a course, 16 courses of 6.25 cm, 1 cm of mortar.
    Canvas c(256, 256);
    const Rgb mortar = hex(0x8a8478);
    const Rgb tones[] = {hex(0x8c3b2a), hex(0x7a3324), hex(0x9a4a32), hex(0x6e2e22), hex(0x84452f), hex(0x5a2a20)};
    c.each([&](int x, int y, float u, float v) {
        const int row = y / 16;
        const int shifted = x + (row % 2) * 32;
        const int col = shifted / 64;
        const int bx = shifted % 64, by = y % 16;
        const float edge = std::min({static_cast<float>(bx), static_cast<float>(63 - bx), static_cast<float>(by) * 1.6f,
                                     static_cast<float>(15 - by) * 1.6f});
        const float inBrick = smoothstep(1.0f, 2.6f, edge);
        const uint32_t id = hash3(wrap(col, 4), row, 11);
        Rgb b = tones[id % 6];
        const float speck = fbm(u, v, 32, 3, 5);
        b = b * (0.82f + 0.36f * speck) * (0.9f + 0.2f * rand01(int(id), 1, 3));
        if (id % 11 == 0) b = b * 0.6f;  // a sooty one here and there
        const Rgb m = mortar * (0.75f + 0.3f * fbm(u, v, 64, 2, 9));
        c.colour[c.at(x, y)] = mix(m, b, inBrick);
        c.height[c.at(x, y)] = inBrick * (0.8f + 0.2f * speck) + 0.15f * noise(u, v, 128, 21);
    });
    return {"brick", "red brick in running bond; one repeat is 1 m", albedoOf(c), normalOf(c, 2.5f)};
}

Surface plaster() {
    // 2 m square of render, light grey so that a material colour tints it; stains and hairline cracks.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float stain = fbm(u, v, 4, 4, 31);
        const float grain = fbm(u, v, 64, 2, 37);
        const Cells k = cells(u, v, 6, 41);
        const float crack = 1.0f - smoothstep(0.0f, 0.025f, k.f2 - k.f1);
        const float crackMask = smoothstep(0.55f, 0.75f, noise(u, v, 8, 43));
        Rgb col = Rgb{0.78f, 0.76f, 0.72f} * (0.78f + 0.3f * stain) * (0.93f + 0.1f * grain);
        col = mix(col, Rgb{0.45f, 0.43f, 0.4f}, crack * crackMask * 0.45f);
        // Damp running down from the top of each repeat, faint.
        col = col * (0.92f + 0.08f * noise(u * 6.0f, v * 0.5f, 4, 47));
        c.colour[c.at(x, y)] = col;
        c.height[c.at(x, y)] = grain * 0.6f + stain * 0.3f - crack * crackMask * 0.4f;
    });
    return {"plaster", "painted render with stains and hairline cracks; one repeat is 2 m", albedoOf(c), normalOf(c, 2.0f)};
}

Surface wood() {
    // 1 m square: eight boards of 12.5 cm running up the picture, the grain along them.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const int board = x / 32, bx = x % 32;
        const uint32_t id = hash3(board, 0, 53);
        const float offset = rand01(board, 1, 55);
        const float gap = smoothstep(0.0f, 1.6f, std::min(static_cast<float>(bx), static_cast<float>(31 - bx)));
        // Grain: fine along the board, long across it, with knots.
        const float g = fbm(u * 0.25f + offset, v + offset, 16, 3, 57 + id % 5);
        const float rings = 0.5f + 0.5f * std::sin((u * 256.0f / 32.0f + g * 6.0f) * 6.2831853f * 1.5f);
        const Cells knot = cells(u + offset, v, 3, 59 + id % 7);
        const float k = 1.0f - smoothstep(0.0f, 0.12f, knot.f1);
        Rgb col = mix(hex(0x5a3d26), hex(0x8a6440), 0.35f + 0.4f * g + 0.25f * rings) * (0.85f + 0.3f * rand01(board, 2, 61));
        col = mix(col, hex(0x3a2616), k * 0.7f);
        c.colour[c.at(x, y)] = col * (0.35f + 0.65f * gap);
        c.height[c.at(x, y)] = gap * (0.7f + 0.3f * rings * 0.5f) - k * 0.2f;
    });
    return {"wood", "weathered boards, 12.5 cm wide, running up the picture; one repeat is 1 m", albedoOf(c), normalOf(c, 2.0f)};
}

Surface asphalt() {
    // 2 m square: dark aggregate, tar patches and a few cracks.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const Cells stone = cells(u, v, 96, 71, 0.9f);
        const float aggregate = smoothstep(0.45f, 0.15f, stone.f1) * (0.4f + 0.6f * rand01(int(stone.id & 1023), 0, 73));
        const float patch = smoothstep(0.55f, 0.7f, fbm(u, v, 4, 3, 75));
        const Cells big = cells(u, v, 5, 77);
        const float crack = (1.0f - smoothstep(0.0f, 0.02f, big.f2 - big.f1)) * smoothstep(0.5f, 0.7f, noise(u, v, 6, 79));
        float lum = 0.16f + 0.09f * aggregate + 0.03f * fbm(u, v, 32, 2, 81);
        lum = mixf(lum, 0.13f, patch * 0.5f);
        lum *= 1.0f - crack * 0.6f;
        c.colour[c.at(x, y)] = Rgb{lum, lum, lum * 1.03f};
        c.height[c.at(x, y)] = aggregate * 0.8f - crack;
    });
    return {"asphalt", "worn road surface with aggregate, tar patches and cracks; one repeat is 2 m", albedoOf(c), normalOf(c, 1.5f)};
}

Surface kerb() {
    // 1 m of kerb stone along the picture (u), its joint at the ends, chamfered along the top edge (v = 0).
    Canvas c(256, 64);
    c.each([&](int x, int y, float u, float v) {
        const float joint = smoothstep(0.0f, 3.0f, std::min(static_cast<float>(x), static_cast<float>(255 - x)));
        const float grain = fbm(u, v, 32, 3, 91);
        const float chamfer = smoothstep(0.0f, 0.18f, v);
        const float lum = (0.42f + 0.16f * grain) * (0.55f + 0.45f * joint) * (0.85f + 0.15f * chamfer);
        c.colour[c.at(x, y)] = Rgb{lum, lum * 0.98f, lum * 0.94f};
        c.height[c.at(x, y)] = joint * (0.6f + 0.4f * chamfer) + grain * 0.2f;
    });
    return {"kerb", "a concrete kerb stone, 1 m long; repeats along u", albedoOf(c), normalOf(c, 2.0f)};
}

Surface grass() {
    // 1.5 m square of short, tired grass with bare patches.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float blades = fbm(u * 1.0f, v * 1.0f, 128, 2, 101);
        const float tufts = fbm(u, v, 16, 3, 103);
        const float bare = smoothstep(0.64f, 0.78f, fbm(u, v, 3, 4, 105)) * 0.7f;
        Rgb col = mix(hex(0x233a1c), hex(0x4a5a26), 0.3f * tufts + 0.7f * blades);
        col = mix(col, hex(0x4a3d2a) * (0.8f + 0.4f * blades), bare * 0.85f);
        c.colour[c.at(x, y)] = col * (0.8f + 0.3f * blades);
        c.height[c.at(x, y)] = blades * (1.0f - bare * 0.6f) + tufts * 0.3f;
    });
    return {"grass", "short grass with bare earth; one repeat is 1.5 m", albedoOf(c), normalOf(c, 2.5f)};
}

Surface gravel() {
    // 1 m square of loose stones.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const Cells s = cells(u, v, 40, 111);
        const float stone = smoothstep(0.0f, 0.25f, s.f2 - s.f1);
        const float tone = rand01(int(s.id & 4095), 1, 113);
        Rgb col = mix(hex(0x57524a), hex(0x8a8476), tone) * (0.55f + 0.45f * stone);
        if (tone > 0.85f) col = mix(col, hex(0x6a5a44), 0.6f);
        c.colour[c.at(x, y)] = col * (0.85f + 0.2f * noise(u, v, 96, 115));
        c.height[c.at(x, y)] = stone * (1.0f - s.f1 * 0.8f);
    });
    return {"gravel", "loose grey stones; one repeat is 1 m", albedoOf(c), normalOf(c, 3.0f)};
}

Surface rust() {
    // 1 m square of painted steel, the paint flaking to rust, streaks running down.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float patches = fbm(u, v, 6, 4, 121);
        const float streak = fbm(u * 8.0f, v * 0.5f, 8, 2, 123);
        const float rusty = smoothstep(0.58f, 0.68f, patches + 0.25f * (streak - 0.5f));
        const float pits = fbm(u, v, 64, 2, 125);
        const Rgb paint = Rgb{0.62f, 0.63f, 0.6f} * (0.85f + 0.15f * fbm(u, v, 16, 2, 127));
        const Rgb rustCol = mix(hex(0x5a2a12), hex(0x9a4a1c), pits);
        Rgb col = mix(paint, rustCol, rusty);
        col = mix(col, hex(0x6a3a1c), smoothstep(0.55f, 0.8f, streak) * 0.35f * (1.0f - rusty));
        c.colour[c.at(x, y)] = col;
        c.height[c.at(x, y)] = (1.0f - rusty) * 0.6f + rusty * pits * 0.5f;
    });
    return {"rust", "painted steel flaking to rust (a material colour tints the paint); one repeat is 1 m", albedoOf(c),
            normalOf(c, 2.0f)};
}

Surface rooftiles() {
    // 1 m square: clay tiles 20 cm wide in rows of 12.5 cm, each row overlapping the one below.
    Canvas c(320, 256);
    c.each([&](int x, int y, float u, float v) {
        const int row = y / 32, ry = y % 32;
        const int shifted = x + (row % 2) * 32;
        const int col = shifted / 64, tx = shifted % 64;
        const float across = static_cast<float>(tx) / 64.0f;
        const float curve = std::sin(across * 3.14159265f);
        const float down = static_cast<float>(ry) / 32.0f;
        const uint32_t id = hash3(wrap(col, 5), row, 131);
        Rgb base = mix(hex(0x7a3a26), hex(0x9a5236), rand01(int(id), 0, 133)) * (0.8f + 0.25f * fbm(u, v, 32, 2, 135));
        // Moss in the grooves, the shadow of the row above at each tile's top.
        base = mix(base, hex(0x3a4422), (1.0f - curve) * smoothstep(0.55f, 0.8f, fbm(u, v, 8, 3, 137)) * 0.8f);
        const float shade = 0.45f + 0.55f * smoothstep(0.0f, 0.25f, down);
        c.colour[c.at(x, y)] = base * shade * (0.75f + 0.25f * curve);
        c.height[c.at(x, y)] = curve * 0.8f + down * 0.5f;
    });
    return {"rooftiles", "clay roof tiles in overlapping rows, 20 cm wide; one repeat is 1.25 m across, 1 m down", albedoOf(c),
            normalOf(c, 3.0f)};
}

Surface platform() {
    // 1 m square: four paving slabs of 50 cm, worn, with grout between.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const int tx = x % 128, ty = y % 128;
        const float edge = std::min({static_cast<float>(tx), static_cast<float>(127 - tx), static_cast<float>(ty), static_cast<float>(127 - ty)});
        const float inSlab = smoothstep(0.5f, 2.0f, edge);
        const uint32_t id = hash3(x / 128, y / 128, 141);
        const float grain = fbm(u, v, 48, 3, 143);
        const float stain = smoothstep(0.5f, 0.8f, fbm(u, v, 6, 3, 145));
        float lum = (0.42f + 0.12f * grain + 0.06f * rand01(int(id), 0, 147)) * (1.0f - stain * 0.35f);
        lum = mixf(0.2f, lum, inSlab);
        c.colour[c.at(x, y)] = Rgb{lum, lum * 0.99f, lum * 0.96f};
        c.height[c.at(x, y)] = inSlab * (0.8f + 0.2f * grain);
    });
    return {"platform", "concrete paving slabs of 50 cm; one repeat is 1 m", albedoOf(c), normalOf(c, 2.5f)};
}

Surface concrete() {
    // 2 m square of cast concrete: shutter marks, pores and water stains.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float grain = fbm(u, v, 32, 3, 151);
        const float pores = 1.0f - smoothstep(0.0f, 0.08f, cells(u, v, 48, 153).f1);
        const float shutter = smoothstep(0.0f, 2.0f, static_cast<float>(std::min(y % 64, 63 - y % 64)));
        const float stain = fbm(u * 4.0f, v * 0.6f, 4, 3, 155);
        float lum = (0.5f + 0.14f * grain) * (0.9f + 0.1f * shutter) * (0.8f + 0.25f * stain) - pores * 0.12f;
        c.colour[c.at(x, y)] = Rgb{lum, lum * 0.98f, lum * 0.95f};
        c.height[c.at(x, y)] = grain * 0.5f + shutter * 0.3f - pores * 0.5f;
    });
    return {"concrete", "cast concrete with shutter lines and pores; one repeat is 2 m", albedoOf(c), normalOf(c, 2.0f)};
}

Surface bark() {
    // Round a trunk of about 40 cm (u) and 1 m up it (v): furrowed bark.
    Canvas c(128, 256);
    c.each([&](int x, int y, float u, float v) {
        const float furrow = fbm(u, v * 0.25f, 12, 3, 161);
        const float ridges = std::pow(std::abs(std::sin((u * 12.0f + furrow * 2.0f) * 3.14159265f)), 0.6f);
        const float lichen = smoothstep(0.62f, 0.75f, fbm(u, v, 6, 3, 163));
        Rgb col = mix(hex(0x1e160f), hex(0x4a3a2c), ridges * (0.6f + 0.4f * furrow));
        col = mix(col, hex(0x5a6448), lichen * 0.5f);
        c.colour[c.at(x, y)] = col;
        c.height[c.at(x, y)] = ridges * 0.9f + furrow * 0.3f;
    });
    return {"bark", "furrowed bark; one repeat goes once round a trunk and 1 m up it", albedoOf(c), normalOf(c, 3.0f)};
}

Surface leaves() {
    // 2 m square of a dense crown: clumps of leaves, dark at night.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const Cells leaf = cells(u, v, 48, 171, 1.0f);
        const float shape = smoothstep(0.65f, 0.2f, leaf.f1);
        const float clump = fbm(u, v, 6, 3, 173);
        const float tone = rand01(int(leaf.id & 4095), 2, 175);
        Rgb col = mix(hex(0x1a2e12), hex(0x4a6428), tone * 0.7f + clump * 0.3f) * (0.6f + 0.4f * shape);
        if (tone > 0.9f) col = mix(col, hex(0x6a5a24), 0.5f);  // an autumn leaf
        c.colour[c.at(x, y)] = col * (0.6f + 0.5f * clump);
        c.height[c.at(x, y)] = shape * 0.7f + clump * 0.8f;
    });
    return {"leaves", "a crown's leaves in clumps; one repeat is 2 m", albedoOf(c), normalOf(c, 2.5f)};
}

Surface door() {
    // A panelled door, 1 m by 2 m: frame rails and four sunken panels, painted (tinted by the colour).
    Canvas c(128, 256);
    c.each([&](int x, int y, float u, float v) {
        const float g = fbm(u * 0.3f, v, 16, 3, 181);
        auto panel = [&](int px0, int py0, int px1, int py1) {
            const float e = std::min({static_cast<float>(x - px0), static_cast<float>(px1 - x), static_cast<float>(y - py0),
                                      static_cast<float>(py1 - y)});
            return e < 0 ? 0.0f : smoothstep(0.0f, 5.0f, e);
        };
        const float p = std::max({panel(16, 16, 58, 118), panel(70, 16, 112, 118), panel(16, 138, 58, 240), panel(70, 138, 112, 240)});
        const float inset = p > 0 ? 1.0f - p * 0.35f : 1.0f;
        const Rgb paint = Rgb{0.7f, 0.68f, 0.64f} * (0.8f + 0.25f * g);
        const float chipped = smoothstep(0.72f, 0.8f, fbm(u, v, 8, 3, 183)) * 0.8f;
        c.colour[c.at(x, y)] = mix(paint, hex(0x5a4030), chipped) * (p > 0 ? 0.85f + 0.15f * p : 1.0f);
        c.height[c.at(x, y)] = inset + g * 0.1f;
    });
    return {"door", "a panelled door, 1 m by 2 m, in chipped paint (a material colour tints it)", albedoOf(c), normalOf(c, 2.5f)};
}

Surface windows() {
    // Four windows of a house, one per quarter, as light shows through them at night: the picture is
    // both the glass and, as an emission map, the light. Curtains half drawn, blinds, an empty room,
    // a lamp behind a net curtain.
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const int q = (y / 128) * 2 + x / 128;
        const float lx = static_cast<float>(x % 128) / 128.0f, ly = static_cast<float>(y % 128) / 128.0f;
        // The room's light: brightest low in the middle (a lamp), dim towards the frame.
        float light = 0.55f + 0.45f * (1.0f - std::hypot(lx - 0.5f, (ly - 0.65f) * 1.3f));
        Rgb col = Rgb{1.0f, 0.78f, 0.45f} * light;
        if (q == 0) {  // curtains drawn halfway, folds
            const float fold = 0.75f + 0.25f * std::sin(lx * 40.0f);
            if (lx < 0.3f || lx > 0.7f) col = hex(0x7a2a1c) * light * fold;
        } else if (q == 1) {  // blinds
            col = col * (0.55f + 0.45f * smoothstep(0.2f, 0.5f, std::abs(std::sin(ly * 3.14159265f * 14.0f))));
        } else if (q == 2) {  // a dim, empty room: the far wall and a door-shaped dark
            col = Rgb{0.5f, 0.42f, 0.3f} * light;
            if (lx > 0.55f && lx < 0.8f && ly > 0.3f) col = col * 0.3f;
        } else {  // a net curtain
            const float net = 0.75f + 0.25f * noise(lx, ly, 32, 191);
            col = mix(col, Rgb{0.95f, 0.9f, 0.8f} * light, 0.5f) * net;
        }
        // Glazing bars: a cross, and the frame round the edge.
        const float bar = std::min(std::abs(lx - 0.5f), std::abs(ly - 0.45f));
        const float frame = std::min({lx, 1.0f - lx, ly, 1.0f - ly});
        const float glass = smoothstep(0.015f, 0.03f, bar) * smoothstep(0.03f, 0.06f, frame);
        c.colour[c.at(x, y)] = col * glass * (0.9f + 0.1f * noise(u, v, 64, 193));
    });
    return {"windows", "four lit windows (curtains, blinds, an empty room, a net curtain) by quarter; colour and light", albedoOf(c), {}};
}

Surface signs() {
    // Eight painted boards, 512 × 64 each, top to bottom: PIZZA, STORE, STATION, BUS STOP, STAFF ONLY,
    // PLATFORM 1, NO ENTRY, LAST TRAIN.
    struct Board {
        const char* text;
        uint32_t paint, ink;
    };
    const Board boards[] = {{"PIZZA", 0x8a1e14, 0xf0d8a0}, {"STORE", 0x1e5a36, 0xe8e8d0}, {"STATION", 0x1c2a4a, 0xe8e0c8},
                            {"BUS STOP", 0x1e3a8a, 0xf0f0f0}, {"STAFF ONLY", 0xc8a020, 0x1a1a1a}, {"PLATFORM 1", 0x1c2a4a, 0xf0f0f0},
                            {"NO ENTRY", 0xa01c1c, 0xf0f0f0}, {"LAST TRAIN", 0x2a1e18, 0xe8c070}};
    Canvas c(512, 512);
    for (int b = 0; b < 8; ++b) {
        const int y0 = b * 64;
        const Rgb paint = hex(boards[b].paint);
        for (int y = y0; y < y0 + 64; ++y)
            for (int x = 0; x < 512; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / 512.0f, v = (static_cast<float>(y) + 0.5f) / 512.0f;
                const float edge = std::min({static_cast<float>(x), static_cast<float>(511 - x), static_cast<float>(y - y0),
                                             static_cast<float>(y0 + 63 - y)});
                const float rim = smoothstep(3.0f, 6.0f, edge);
                const float worn = smoothstep(0.66f, 0.78f, fbm(u, v, 16, 3, 201 + static_cast<uint32_t>(b)));
                Rgb col = mix(Rgb{0.75f, 0.73f, 0.68f}, paint * (0.85f + 0.2f * fbm(u, v, 32, 2, 203)), rim);
                col = mix(col, hex(0x5a4a3a), worn * 0.3f);
                c.colour[c.at(x, y)] = col;
                c.height[c.at(x, y)] = rim * 0.5f - worn * 0.2f;
            }
        letter(c, boards[b].text, 10, y0 + 4, 502, y0 + 60, hex(boards[b].ink), 211 + static_cast<uint32_t>(b));
    }
    return {"signs", "eight painted boards of 512 × 64 texels, top to bottom: PIZZA, STORE, STATION, BUS STOP, STAFF ONLY, "
                     "PLATFORM 1, NO ENTRY, LAST TRAIN (choose one with _Tiling [1, 0.125] and _Offset [0, k × 0.125])",
            albedoOf(c), normalOf(c, 1.5f)};
}

Surface glow() {
    // The soft light round a lamp's head, for additive halos: white, fading by its alpha.
    Canvas c(64, 64);
    c.each([&](int x, int y, float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        const float a = std::pow(clamp01(1.0f - r), 2.2f);
        c.colour[c.at(x, y)] = Rgb{1, 1, 1};
        c.alpha[c.at(x, y)] = a;
    });
    return {"glow", "a soft round glow (alpha) for lamp halos", albedoOf(c), {}};
}

Surface fence() {
    // 2 m of iron railings, 2 m high: bars every 12.5 cm, two rails, spear tops; gaps are transparent
    // (drawn with an alpha cut-off).
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float bx = static_cast<float>(x % 16) - 7.5f;
        const float bar = 1.0f - smoothstep(1.6f, 2.4f, std::abs(bx));
        const float topY = 10.0f + std::abs(bx) * 1.6f;  // the spear's point
        const bool inBar = bar > 0 && static_cast<float>(y) > topY - 8.0f;
        const float rail = std::max(1.0f - smoothstep(2.5f, 3.5f, std::abs(static_cast<float>(y) - 40.0f)),
                                    1.0f - smoothstep(2.5f, 3.5f, std::abs(static_cast<float>(y) - 230.0f)));
        const float cover = std::max(inBar ? bar * smoothstep(topY - 8.0f, topY - 5.0f, static_cast<float>(y)) : 0.0f, rail);
        const float rusty = smoothstep(0.55f, 0.7f, fbm(u, v, 8, 3, 221));
        const Rgb iron = mix(hex(0x2a2c30), hex(0x5a3220), rusty) * (0.8f + 0.3f * fbm(u, v, 64, 2, 223));
        c.colour[c.at(x, y)] = iron;
        c.alpha[c.at(x, y)] = cover;
        c.height[c.at(x, y)] = cover * (inBar ? 1.0f - std::abs(bx) / 3.0f : 0.6f);
    });
    return {"fence", "iron railings with spear tops, transparent between the bars (use _Cutoff); one repeat is 2 m by 2 m",
            albedoOf(c), normalOf(c, 3.0f)};
}

Surface paint() {
    // Road paint, a little worn: white where it holds, the asphalt showing where it has gone.
    Canvas c(128, 128);
    c.each([&](int x, int y, float u, float v) {
        const float worn = smoothstep(0.64f, 0.8f, fbm(u, v, 8, 3, 231)) * 0.8f;
        const float lum = mixf(0.85f + 0.1f * fbm(u, v, 32, 2, 233), 0.2f, worn);
        c.colour[c.at(x, y)] = Rgb{lum, lum, lum * 0.95f};
        c.height[c.at(x, y)] = (1.0f - worn) * 0.4f;
    });
    return {"paint", "worn road paint (tinted by the material colour); one repeat is 1 m", albedoOf(c), normalOf(c, 1.5f)};
}

// --- The screens: menu buttons, the shade at the edges, the loading picture ----------------------------

Surface uiPlate() {
    // An enamel plate for buttons and panels, white so that the control's colour tints it: lighter at
    // the top, darker into its edges, fine scratches. Stretched to any size, so no hard border.
    Canvas c(256, 64);
    c.each([&](int x, int y, float u, float v) {
        const float edge = std::min({u, 1.0f - u, v * 4.0f, (1.0f - v) * 4.0f});
        const float shade = 0.72f + 0.28f * smoothstep(0.0f, 0.12f, edge);
        const float light = 1.0f - 0.18f * v;
        const float grain = 0.94f + 0.06f * fbm(u, v, 32, 2, 301);
        const Cells k = cells(u, v * 0.25f, 10, 303);
        const float scratch = (1.0f - smoothstep(0.0f, 0.012f, k.f2 - k.f1)) * smoothstep(0.6f, 0.8f, noise(u, v, 6, 305)) * 0.12f;
        const float lum = std::min(1.0f, shade * light * grain + scratch);
        c.colour[c.at(x, y)] = Rgb{lum, lum, lum};
    });
    return {"ui/plate", "an enamel plate for buttons and panels (tinted by their colour)", albedoOf(c), {}};
}

Surface uiVignette() {
    // Night closing in at the screen's edges: clear in the middle, dark towards the corners (alpha).
    Canvas c(256, 256);
    c.each([&](int x, int y, float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 1.41421356f;
        c.colour[c.at(x, y)] = Rgb{0.01f, 0.012f, 0.02f};
        c.alpha[c.at(x, y)] = smoothstep(0.45f, 1.05f, r) * 0.9f;
    });
    return {"ui/vignette", "a dark vignette (alpha) laid over a whole screen", albedoOf(c), {}};
}

Surface uiLoading() {
    // The loading screens' picture: the last train waiting at a night platform under the stars, a
    // street lamp's glow, the town's roofs behind.
    const int w = 512, h = 288;
    Canvas c(w, h);
    auto fill = [&](int x, int y, Rgb col) { c.colour[c.at(x, y)] = col; };
    c.each([&](int x, int y, float u, float v) {
        Rgb sky = mix(Rgb{0.09f, 0.08f, 0.09f}, Rgb{0.01f, 0.015f, 0.04f}, smoothstep(0.75f, 0.0f, v));
        const float star = rand01(x, y, 311) > 0.996f && v < 0.5f ? rand01(x, y, 313) : 0.0f;
        sky = mix(sky, Rgb{0.9f, 0.92f, 1.0f}, star);
        // The moon, high on the left, and its glow.
        const float md = std::hypot((u - 0.18f) * 1.78f, v - 0.16f);
        sky = mix(sky, Rgb{0.82f, 0.86f, 0.95f}, smoothstep(0.045f, 0.04f, md));
        sky = sky + Rgb{0.05f, 0.06f, 0.09f} * std::exp(-md * 9.0f);
        fill(x, y, sky);
        // Roofs of the town: gables and chimneys against the sky.
        const float fx = static_cast<float>(x);
        const int house = x / 64;
        const float ridge = 0.52f - 0.05f * rand01(house, 0, 317);
        const float gable = ridge + std::abs(std::fmod(fx, 64.0f) - 32.0f) / 64.0f * 0.14f;
        const bool chimney = std::fmod(fx + 17.0f * rand01(house, 1, 319), 64.0f) < 6.0f && v > ridge - 0.05f;
        if (v > gable || chimney) {
            fill(x, y, Rgb{0.015f, 0.016f, 0.022f});
            // A lit window here and there.
            const int wx = x / 12, wy = y / 14;
            if (v > 0.6f && v < 0.72f && rand01(wx, wy, 321) > 0.8f && x % 12 > 3 && y % 14 > 4)
                fill(x, y, Rgb{0.75f, 0.5f, 0.2f} * (0.6f + 0.4f * rand01(wx, wy, 323)));
        }
        // The train: a dark body with a band of lit windows, on the platform's edge.
        if (u > 0.3f && u < 0.97f && v > 0.66f && v < 0.86f) {
            Rgb body{0.03f, 0.035f, 0.05f};
            if (v > 0.7f && v < 0.76f && std::fmod(fx, 26.0f) > 6.0f) body = Rgb{0.85f, 0.65f, 0.35f};
            fill(x, y, body);
        }
        if (v > 0.86f) fill(x, y, Rgb{0.05f, 0.05f, 0.06f} * (0.7f + 0.3f * fbm(u, v, 32, 2, 325)));  // the platform
        if (v > 0.86f && v < 0.875f) fill(x, y, Rgb{0.5f, 0.42f, 0.12f});                          // its yellow line
        // A lamp on the platform and its glow.
        if (std::abs(u - 0.14f) < 0.004f && v > 0.42f && v < 0.9f) fill(x, y, Rgb{0.02f, 0.02f, 0.025f});
        const float ld = std::hypot((u - 0.14f) * 1.78f, v - 0.41f);
        c.colour[c.at(x, y)] = c.colour[c.at(x, y)] + Rgb{0.9f, 0.62f, 0.3f} * (0.8f * std::exp(-ld * 40.0f) + 0.25f * std::exp(-ld * 8.0f));
    });
    return {"ui/loading", "the loading screens' picture: the last train at a night platform", albedoOf(c), {}};
}

}  // namespace

std::vector<std::string> names() {
    return {"brick", "plaster", "wood", "asphalt", "kerb", "grass", "gravel", "rust", "rooftiles", "platform",
            "concrete", "bark", "leaves", "door", "windows", "signs", "glow", "fence", "paint",
            "ui/plate", "ui/vignette", "ui/loading"};
}

std::string fileOf(const std::string& name, const std::string& suffix) {
    return (name.find('/') == std::string::npos ? "textures/" + name : name) + suffix + ".png";
}

bool make(const std::string& name, Surface& out) {
    static const std::map<std::string, std::function<Surface()>> makers = {
        {"brick", brick},         {"plaster", plaster},   {"wood", wood},           {"asphalt", asphalt},
        {"kerb", kerb},           {"grass", grass},       {"gravel", gravel},       {"rust", rust},
        {"rooftiles", rooftiles}, {"platform", platform}, {"concrete", concrete},   {"bark", bark},
        {"leaves", leaves},       {"door", door},         {"windows", windows},     {"signs", signs},
        {"glow", glow},           {"fence", fence},       {"paint", paint},         {"ui/plate", uiPlate},
        {"ui/vignette", uiVignette}, {"ui/loading", uiLoading}};
    auto it = makers.find(name);
    if (it == makers.end()) return false;
    out = it->second();
    return true;
}

}  // namespace lt::texgen

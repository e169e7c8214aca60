#include "logo.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmar::icon_tool {
namespace {

struct Vec2 {
    double x, y;
};

Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Exact signed distance to a closed polygon (negative inside).
double polygon_distance(Vec2 p, const std::vector<Vec2>& poly) {
    double d = dot(p - poly[0], p - poly[0]);
    double sign = 1.0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 e = poly[j] - poly[i];
        const Vec2 w = p - poly[i];
        const double t = std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
        const Vec2 b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= poly[i].y, c2 = p.y < poly[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// Area coverage of a pixel by a shape, from its signed distance in pixels.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(unsigned v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }

struct Slab {
    double centre_y;  // centre of the top face
    Rgb top_light, top_dark, side_left, side_right;
};

// Premultiplied RGBA canvas in floating point.
struct Canvas {
    int width, height;
    std::vector<std::array<double, 4>> px;

    void over(int x, int y, Rgb c, double alpha) {
        auto& d = px[static_cast<std::size_t>(y) * width + x];
        d = {c.r * alpha + d[0] * (1 - alpha), c.g * alpha + d[1] * (1 - alpha), c.b * alpha + d[2] * (1 - alpha),
             alpha + d[3] * (1 - alpha)};
    }
    void erase(int x, int y, double amount) {
        for (double& v : px[static_cast<std::size_t>(y) * width + x]) v *= 1 - amount;
    }
};

}  // namespace

RgbaImage draw_logo(int width, int height) {
    const double cx = width / 2.0;
    const double half_w = 170;      // half the width of a slab's top face, before rounding
    const double half_h = half_w / 2;  // 2:1 isometric face
    const double thickness = 26;
    const double spacing = 80;
    const double radius = 12;       // corner rounding
    const double gap = 7;           // transparent seam between a slab and the one below it

    const double extent = 2 * spacing + 2 * half_h + thickness + 2 * radius;
    const double top_y = (height - extent) / 2 + radius + half_h;

    // Bottom to top, so each slab is painted over the one below it.
    const std::array<Slab, 3> slabs = {{
        {top_y + 2 * spacing, hex(0x3d63dd), hex(0x2e4fc0), hex(0x2640a3), hex(0x1c3182)},
        {top_y + spacing, hex(0x2ec4b6), hex(0x22a89c), hex(0x1b8c82), hex(0x136b63)},
        {top_y, hex(0xffc05c), hex(0xf5a23a), hex(0xd9822b), hex(0xb4651d)},
    }};

    Canvas canvas{width, height, std::vector<std::array<double, 4>>(static_cast<std::size_t>(width) * height)};

    for (std::size_t i = 0; i < slabs.size(); ++i) {
        const Slab& s = slabs[i];
        const double y = s.centre_y;
        const std::vector<Vec2> face = {{cx - half_w, y}, {cx, y - half_h}, {cx + half_w, y}, {cx, y + half_h}};
        const std::vector<Vec2> body = {{cx - half_w, y},
                                        {cx, y - half_h},
                                        {cx + half_w, y},
                                        {cx + half_w, y + thickness},
                                        {cx, y + half_h + thickness},
                                        {cx - half_w, y + thickness}};
        for (int iy = 0; iy < height; ++iy) {
            for (int ix = 0; ix < width; ++ix) {
                const Vec2 p{ix + 0.5, iy + 0.5};
                const double d_body = polygon_distance(p, body) - radius;
                if (i > 0) canvas.erase(ix, iy, coverage(d_body - gap));
                const double a_body = coverage(d_body);
                if (a_body <= 0) continue;
                // The two visible sides meet on the vertical through the front corner.
                const Rgb side = mix(s.side_left, s.side_right, std::clamp(p.x - cx + 0.5, 0.0, 1.0));
                canvas.over(ix, iy, side, a_body);
                const double a_face = coverage(polygon_distance(p, face) - radius);
                if (a_face <= 0) continue;
                const double t = std::clamp((p.y - (y - half_h)) / (2 * half_h), 0.0, 1.0);
                canvas.over(ix, iy, mix(s.top_light, s.top_dark, t), a_face);
            }
        }
    }

    auto to8 = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t k = 0; k < canvas.px.size(); ++k) {
        const auto& c = canvas.px[k];
        std::uint8_t* out = &image.pixels[k * 4];
        out[3] = to8(c[3]);
        // Straight alpha; fully transparent pixels stay all zero, which keeps the margins compact.
        if (out[3] == 0) continue;
        for (int ch = 0; ch < 3; ++ch) out[ch] = to8(c[ch] / c[3]);
    }
    return image;
}

}  // namespace velmar::icon_tool

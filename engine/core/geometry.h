// Plain value types shared by the whole engine: points, sizes, rectangles,
// colours and 2D affine transforms. Units are points unless said otherwise.
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    constexpr float maxY() const { return origin.y + size.height; }

    // Edges count as inside.
    constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only touch along an edge do not intersect.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() <= o.minX() || o.maxX() <= minX() || maxY() <= o.minY() ||
                 o.maxY() <= minY());
    }
    // The smallest rectangle holding both.
    Rect unite(const Rect& o) const;
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr Color3 rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies this one first, then `then`. Inline: the
    // draw walk does one per node per frame.
    constexpr Affine concat(const Affine& t) const {
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // A singular transform has no inverse; the identity comes back instead.
    Affine inverse() const;
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    bool operator==(const Affine&) const = default;
};

}  // namespace engine

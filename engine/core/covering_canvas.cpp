#include "engine/core/covering_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// Enough for a background cut into pieces; a frame with more opaque
// rectangles than this keeps the largest ones' effect only.
constexpr size_t kMostCovers = 512;
constexpr int kSplitBudget = 2048;
// A quad is cut into at most this many pieces; a draw is cut only when its
// pieces fill at most this share of what it did.
constexpr size_t kMostPieces = 96;
constexpr float kWorthCutting = 0.9f;

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (!(x1 > x0 && y1 > y0)) return Rect{};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool empty(const Rect& r) {
    return !(r.size.width > 0 && r.size.height > 0);
}

Rect grown(const Rect& r, float by) {
    return Rect{r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
           inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

}  // namespace

bool coveredByRects(const Rect& box, const std::vector<Rect>& covers, size_t first, int& budget) {
    for (size_t i = first; i < covers.size(); ++i) {
        const Rect& c = covers[i];
        if (!c.intersects(box)) continue;
        if (contains(c, box)) return true;
        if (--budget <= 0) return false;
        // What is left of the box around c: up to four strips, none
        // touching c, so only the covers after it can still hide them.
        const Rect strips[4] = {
            {box.minX(), box.minY(), c.minX() - box.minX(), box.size.height},  // left
            {c.maxX(), box.minY(), box.maxX() - c.maxX(), box.size.height},    // right
            {std::max(box.minX(), c.minX()), box.minY(),
             std::min(box.maxX(), c.maxX()) - std::max(box.minX(), c.minX()),
             c.minY() - box.minY()},  // below
            {std::max(box.minX(), c.minX()), c.maxY(),
             std::min(box.maxX(), c.maxX()) - std::max(box.minX(), c.minX()),
             box.maxY() - c.maxY()},  // above
        };
        for (const Rect& s : strips)
            if (!empty(s) && !coveredByRects(s, covers, i + 1, budget)) return false;
        return true;
    }
    return false;
}

void uncoveredParts(const Rect& box, const std::vector<Rect>& covers, size_t first, float inset,
                    int& budget, std::vector<Rect>& out) {
    for (size_t i = first; i < covers.size(); ++i) {
        // A side of the cover that reaches past the box leaves nothing there
        // to overlap: only the sides inside it draw back.
        const Rect& whole = covers[i];
        const float x0 = whole.minX() <= box.minX() ? whole.minX() : whole.minX() + inset;
        const float y0 = whole.minY() <= box.minY() ? whole.minY() : whole.minY() + inset;
        const float x1 = whole.maxX() >= box.maxX() ? whole.maxX() : whole.maxX() - inset;
        const float y1 = whole.maxY() >= box.maxY() ? whole.maxY() : whole.maxY() - inset;
        const Rect c{x0, y0, x1 - x0, y1 - y0};
        if (empty(c) || !c.intersects(box)) continue;
        if (contains(c, box)) return;
        if (--budget <= 0) break;
        // The same four strips as coveredByRects: apart from each other and
        // from c.
        const Rect strips[4] = {
            {box.minX(), box.minY(), c.minX() - box.minX(), box.size.height},
            {c.maxX(), box.minY(), box.maxX() - c.maxX(), box.size.height},
            {std::max(box.minX(), c.minX()), box.minY(),
             std::min(box.maxX(), c.maxX()) - std::max(box.minX(), c.minX()),
             c.minY() - box.minY()},
            {std::max(box.minX(), c.minX()), c.maxY(),
             std::min(box.maxX(), c.maxX()) - std::max(box.minX(), c.minX()),
             box.maxY() - c.maxY()},
        };
        for (const Rect& s : strips)
            if (!empty(s)) uncoveredParts(s, covers, i + 1, inset, budget, out);
        return;
    }
    out.push_back(box);
}

CoveringCanvas::CoveringCanvas(Canvas& target, Rect targetArea, float worldPerPixel)
    : target_(target),
      area_(targetArea),
      slack_(std::fabs(worldPerPixel) * 0.01f),
      pixel_(std::fabs(worldPerPixel)) {
    Rect visible;
    if (target.visibleArea(visible)) setVisibleArea(visible);
}

CoveringCanvas CoveringCanvas::over(Canvas& target, const Affine& worldToPixel, int width,
                                    int height) {
    const Affine toWorld = worldToPixel.inverse();
    const Rect area = toWorld.apply(Rect{0, 0, static_cast<float>(std::max(0, width)),
                                         static_cast<float>(std::max(0, height))});
    const float perPixel =
        std::max(std::hypot(toWorld.a, toWorld.b), std::hypot(toWorld.c, toWorld.d));
    return CoveringCanvas(target, area, std::isfinite(perPixel) ? perPixel : 0);
}

CoveringCanvas::~CoveringCanvas() {
    finish();
}

void CoveringCanvas::drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                                   int vertexCount, const uint16_t* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0 || !vertices || !indices) {
        // The target says what is wrong with it, in order.
        target_.drawTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
        return;
    }
    Op op{Op::Kind::Draw, nullptr, BlendMode::Alpha, 0, 0, 0, 0, Rect{}, false};
    op.texture = texture;
    op.blend = blend;
    op.firstVertex = vertices_.size();
    op.firstIndex = indices_.size();
    op.vertexCount = vertexCount;
    op.indexCount = indexCount;
    op.clipped = !clipStack_.empty();
    op.clip = op.clipped ? clipStack_.back() : area_;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    ops_.push_back(op);
}

void CoveringCanvas::pushClip(Rect world) {
    Op op{Op::Kind::Push, nullptr, BlendMode::Alpha, 0, 0, 0, 0, Rect{}, false};
    op.clip = world;
    ops_.push_back(op);
    const Rect outer = clipStack_.empty() ? area_ : clipStack_.back();
    clipStack_.push_back(intersection(outer, world));
}

void CoveringCanvas::popClip() {
    if (clipStack_.empty()) {
        reportMisuse("CoveringCanvas::popClip without a matching pushClip");
        return;
    }
    clipStack_.pop_back();
    ops_.push_back(Op{Op::Kind::Pop, nullptr, BlendMode::Alpha, 0, 0, 0, 0, Rect{}, false});
}

Rect CoveringCanvas::boxOf(const Op& op) const {
    const Vertex* v = vertices_.data() + op.firstVertex;
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < op.vertexCount; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return area_;  // the target drops it; never hidden by the reckoning here
    // A clip is whole pixels on the target: it may reach a pixel further.
    return intersection(Rect{x0, y0, x1 - x0, y1 - y0},
                        op.clipped ? grown(op.clip, pixel_) : area_);
}

void CoveringCanvas::coversOf(const Op& op, std::vector<Rect>& out) const {
    if (op.blend != BlendMode::None || op.vertexCount % 4 != 0 ||
        op.indexCount != op.vertexCount / 4 * 6)
        return;
    const Vertex* v = vertices_.data() + op.firstVertex;
    const uint16_t* idx = indices_.data() + op.firstIndex;
    // ... and a pixel less of the clip, for the same reason.
    const Rect clip = op.clipped ? intersection(grown(op.clip, -pixel_), area_) : area_;
    if (empty(clip)) return;
    const size_t before = out.size();
    for (int q = 0; q < op.vertexCount / 4; ++q) {
        const int b = q * 4;
        const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) {
            if (idx[q * 6 + i] != b + pattern[i]) {
                out.resize(before);
                return;
            }
        }
        // Upright: two x and two y among the corners, each corner a pair.
        const Vertex &p0 = v[b], &p1 = v[b + 1], &p2 = v[b + 2], &p3 = v[b + 3];
        if (!(p0.y == p1.y && p2.y == p3.y && p0.x == p2.x && p1.x == p3.x)) {
            out.resize(before);
            return;
        }
        const float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
        const float y0 = std::min(p0.y, p2.y), y1 = std::max(p0.y, p2.y);
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
            continue;
        Rect r = intersection(grown(Rect{x0, y0, x1 - x0, y1 - y0}, slack_), clip);
        if (!empty(r)) out.push_back(r);
    }
}

int CoveringCanvas::veilKeeps(const Op& op) const {
    if (op.texture || op.blend == BlendMode::Additive || op.vertexCount != 4 || op.indexCount != 6)
        return -1;
    const Vertex* v = vertices_.data() + op.firstVertex;
    for (int i = 0; i < 4; ++i)
        if (v[i].r != 0 || v[i].g != 0 || v[i].b != 0 || v[i].a != v[0].a) return -1;
    if (op.blend == BlendMode::None) v = nullptr;  // black whatever its alpha
    std::vector<Rect> whole;
    Op asOpaque = op;
    asOpaque.blend = BlendMode::None;
    coversOf(asOpaque, whole);
    if (whole.size() != 1 || !contains(whole[0], area_)) return -1;
    return v ? 255 - v[0].a : 0;
}

bool CoveringCanvas::onWholePixels(float world, float origin) const {
    const float p = (world - origin) / pixel_;
    return std::isfinite(p) && std::fabs(p - std::round(p)) < 1e-3f;
}

float CoveringCanvas::toWholePixel(float world, float origin) const {
    return origin + std::round((world - origin) / pixel_) * pixel_;
}

void CoveringCanvas::cutToWhatShows(Op& op, const Rect& box) {
    // Nothing to cut unless a cover reaches into the draw.
    const float inset = pixel_;
    bool reached = false;
    for (const Rect& c : covers_)
        if (grown(c, -inset).intersects(box)) {
            reached = true;
            break;
        }
    if (!reached || op.vertexCount % 4 != 0 || op.indexCount != op.vertexCount / 4 * 6) return;
    const Vertex* v = vertices_.data() + op.firstVertex;
    const uint16_t* idx = indices_.data() + op.firstIndex;
    const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    for (int q = 0; q < op.vertexCount / 4; ++q)
        for (int i = 0; i < 6; ++i)
            if (idx[q * 6 + i] != q * 4 + pattern[i]) return;
    // Where a piece can show at all: the target and the clip, a pixel wider
    // for the renderer's rounding.
    const Rect reach =
        intersection(grown(area_, pixel_), op.clipped ? grown(op.clip, pixel_) : area_);
    const size_t firstVertex = cutVertices_.size(), firstIndex = cutIndices_.size();
    double before = 0, after = 0;
    std::vector<Rect> parts;
    auto keepWhole = [&](const Vertex* quad) {
        const uint16_t base = static_cast<uint16_t>(cutVertices_.size() - firstVertex);
        cutVertices_.insert(cutVertices_.end(), quad, quad + 4);
        for (uint16_t i : pattern) cutIndices_.push_back(static_cast<uint16_t>(base + i));
    };
    // The pieces of one draw are indexed by 16 bits too: past that it goes whole.
    auto roomFor = [&](size_t vertices) {
        if (cutVertices_.size() - firstVertex + vertices <= 65536) return true;
        cutVertices_.resize(firstVertex);
        cutIndices_.resize(firstIndex);
        return false;
    };
    for (int q = 0; q < op.vertexCount / 4; ++q) {
        const Vertex* p = v + q * 4;
        const Rect whole{std::min(p[0].x, p[1].x), std::min(p[0].y, p[2].y),
                         std::fabs(p[1].x - p[0].x), std::fabs(p[2].y - p[0].y)};
        const double area = static_cast<double>(whole.size.width) * whole.size.height;
        before += area;
        // Upright, one colour, the texture laid straight along the sides:
        // a piece's corners are then found by interpolating along x and y.
        const bool straight = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[2].x &&
                              p[1].x == p[3].x && p[0].u == p[2].u && p[1].u == p[3].u &&
                              p[0].v == p[1].v && p[2].v == p[3].v && p[0].x != p[1].x &&
                              p[0].y != p[2].y && std::isfinite(area);
        bool sameColour = true;
        for (int k = 1; k < 4; ++k)
            sameColour = sameColour && p[k].r == p[0].r && p[k].g == p[0].g && p[k].b == p[0].b &&
                         p[k].a == p[0].a;
        const Rect shown = intersection(whole, reach);
        parts.clear();
        int budget = kSplitBudget;
        if (straight && sameColour && !empty(shown))
            uncoveredParts(shown, covers_, 0, inset, budget, parts);
        const bool asItIs = !straight || !sameColour || parts.size() > kMostPieces;
        if (!roomFor(asItIs ? 4 : parts.size() * 4)) return;
        if (asItIs) {
            after += area;
            keepWhole(p);
            continue;
        }
        // A quad on whole pixels is cut on whole pixels too, so that each
        // piece of a picture drawn at one texel a pixel still is one, which a
        // renderer may sample nearest. Rounding moves a cut by half a pixel
        // at most: pieces still meet where they met, and still reach under
        // the covers they stop at.
        const bool onPixels = onWholePixels(whole.minX(), area_.minX()) &&
                              onWholePixels(whole.maxX(), area_.minX()) &&
                              onWholePixels(whole.minY(), area_.minY()) &&
                              onWholePixels(whole.maxY(), area_.minY());
        for (Rect r : parts) {
            if (onPixels) {
                const float x0 = toWholePixel(r.minX(), area_.minX());
                const float x1 = toWholePixel(r.maxX(), area_.minX());
                const float y0 = toWholePixel(r.minY(), area_.minY());
                const float y1 = toWholePixel(r.maxY(), area_.minY());
                if (!(x1 > x0) || !(y1 > y0)) continue;
                r = Rect{x0, y0, x1 - x0, y1 - y0};
            }
            after += static_cast<double>(r.size.width) * r.size.height;
            const float xs[2] = {r.minX(), r.maxX()}, ys[2] = {r.minY(), r.maxY()};
            const uint16_t base = static_cast<uint16_t>(cutVertices_.size() - firstVertex);
            for (int k = 0; k < 4; ++k) {
                Vertex c = p[0];
                c.x = xs[k % 2];
                c.y = ys[k / 2];
                c.u = p[0].u + (c.x - p[0].x) / (p[1].x - p[0].x) * (p[1].u - p[0].u);
                c.v = p[0].v + (c.y - p[0].y) / (p[2].y - p[0].y) * (p[2].v - p[0].v);
                cutVertices_.push_back(c);
            }
            for (uint16_t i : pattern) cutIndices_.push_back(static_cast<uint16_t>(base + i));
        }
    }
    const size_t pieces = cutVertices_.size() - firstVertex;
    if (after > before * kWorthCutting) {
        cutVertices_.resize(firstVertex);
        cutIndices_.resize(firstIndex);
        return;
    }
    op.cut = true;
    op.cutFirstVertex = firstVertex;
    op.cutFirstIndex = firstIndex;
    op.cutVertexCount = static_cast<int>(pieces);
    op.cutIndexCount = static_cast<int>(cutIndices_.size() - firstIndex);
}

void CoveringCanvas::finish() {
    hidden_ = 0;
    if (ops_.empty()) return;
    // Back to front: each draw against what the later opaque ones cover.
    shown_.assign(ops_.size(), true);
    covers_.clear();
    std::vector<Rect> mine;
    const float minArea = area_.size.width * area_.size.height / 4096.0f;
    int keep = 255;  // what the veils drawn after it leave of a draw
    for (size_t i = ops_.size(); i-- > 0;) {
        Op& op = ops_[i];
        if (op.kind != Op::Kind::Draw) continue;
        if (const int veil = veilKeeps(op); veil >= 0) {
            keep = keep * veil / 255;
            shown_[i] = false;
            ++hidden_;
            continue;
        }
        if (keep == 0) {  // black on the black it starts from
            shown_[i] = false;
            ++hidden_;
            continue;
        }
        if (keep < 255) {
            Vertex* v = vertices_.data() + op.firstVertex;
            for (int k = 0; k < op.vertexCount; ++k) {
                v[k].r = static_cast<uint8_t>((v[k].r * keep + 127) / 255);
                v[k].g = static_cast<uint8_t>((v[k].g * keep + 127) / 255);
                v[k].b = static_cast<uint8_t>((v[k].b * keep + 127) / 255);
            }
        }
        const Rect box = intersection(boxOf(op), area_);
        int budget = kSplitBudget;
        if (empty(box) || (!covers_.empty() && coveredByRects(box, covers_, 0, budget))) {
            shown_[i] = false;
            ++hidden_;
            continue;
        }
        if (!covers_.empty()) cutToWhatShows(op, box);
        mine.clear();
        coversOf(op, mine);
        for (const Rect& r : mine)
            if (r.size.width * r.size.height >= minArea && covers_.size() < kMostCovers)
                covers_.push_back(r);
    }
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        switch (op.kind) {
            case Op::Kind::Push:
                target_.pushClip(op.clip);
                break;
            case Op::Kind::Pop:
                target_.popClip();
                break;
            case Op::Kind::Draw:
                if (shown_[i] && op.cut) {
                    if (op.cutVertexCount > 0)
                        target_.drawTriangles(
                            op.texture, op.blend, cutVertices_.data() + op.cutFirstVertex,
                            op.cutVertexCount, cutIndices_.data() + op.cutFirstIndex,
                            op.cutIndexCount);
                } else if (shown_[i])
                    target_.drawTriangles(op.texture, op.blend, vertices_.data() + op.firstVertex,
                                          op.vertexCount, indices_.data() + op.firstIndex,
                                          op.indexCount);
                break;
        }
    }
    ops_.clear();
    vertices_.clear();
    indices_.clear();
    cutVertices_.clear();
    cutIndices_.clear();
    clipStack_.clear();
}

}  // namespace engine

// How much of its target a frame fills, by how the pixels are blended: the
// figure that decides a phone's frame rate once the engine's own work is
// small. Canvases add what they really send, cut to the target and the clip.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/geometry.h"

namespace engine {

// Pixels filled, by blend mode.
struct FillTally {
    double opaque = 0;    // drawn without blending
    double blended = 0;   // alpha blended
    double additive = 0;  // added
    double total() const { return opaque + blended + additive; }
    void add(BlendMode blend, double pixels);
    FillTally& operator+=(const FillTally& o);
};

// The area (in the points' own units) of the triangle a b c inside `clip`;
// 0 for an empty clip or a triangle with a coordinate that is not finite.
double triangleAreaInside(Vec2 a, Vec2 b, Vec2 c, const Rect& clip);

// A canvas that draws nothing and counts what a renderer would fill on a
// target of `width` x `height` pixels mapped from the world by `worldToPixel`,
// with the same culling (the visible area) and the same whole-pixel clips.
// The runner uses it for a headless run's frame figures.
class FillCountingCanvas : public Canvas {
  public:
    FillCountingCanvas(const Affine& worldToPixel, int width, int height);

    void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                       int vertexCount, const uint16_t* indices, int indexCount) override;
    void pushClip(Rect world) override;
    void popClip() override;
    // As a window's renderer is sent them.
    bool drawsPieces() const override { return true; }

    const FillTally& fill() const { return fill_; }

  private:
    Affine toPixel_;
    std::vector<Rect> clips_;  // in pixels; the first is the whole target
    FillTally fill_;
};

}  // namespace engine

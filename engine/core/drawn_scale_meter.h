// How large each picture is drawn: the most target pixels a point of the
// picture as designed covers, over every draw it is given. The asset build
// makes a picture no larger than the largest screens draw it, from what this
// measured over whole play-throughs (the runner's --drawn-scales).
#pragma once

#include <map>
#include <string>

#include "engine/core/canvas.h"

namespace engine {

// A canvas that draws nothing and keeps, per picture file, the largest
// scale it was drawn at: along each of the picture's axes, target pixels a
// point, for any triangle that reaches the visible area.
class DrawnScaleMeter : public Canvas {
  public:
    explicit DrawnScaleMeter(const Affine& worldToPixel) : toPixel_(worldToPixel) {}

    void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                       int vertexCount, const uint16_t* indices, int indexCount) override;
    void pushClip(Rect) override {}
    void popClip() override {}

    // File -> the largest scale so far.
    const std::map<std::string, double>& largest() const { return largest_; }
    // Starts over on another target (a new frame size).
    void setMapping(const Affine& worldToPixel) { toPixel_ = worldToPixel; }

  private:
    Affine toPixel_;
    std::map<std::string, double> largest_;
};

}  // namespace engine

// Maps the window's pixels onto the world the game lays out in: a design
// resolution in points, scaled to the frame by a resolution policy.
#pragma once

#include "engine/core/geometry.h"

namespace engine {

enum class ResolutionPolicy {
    NoBorder,  // scale by the larger axis ratio: fills the frame, crops one axis
    ShowAll,   // scale by the smaller ratio: all of the design shows, bars on one axis
    ExactFit,  // scale each axis on its own: fills the frame, stretches
};

class Screen {
  public:
    // Pixels. A zero, negative or non-finite size is logged and ignored.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frame_; }

    // The shapes (width / height) the world is shown at. A frame wider than
    // `widest` or narrower than `narrowest` shows the nearest of the two,
    // centred, with bars around it; 0 leaves that side open. Limits that are
    // not finite, negative, or the wrong way round are logged and ignored.
    void setAspectLimits(float narrowest, float widest);
    // The part of the frame the world shows on, in pixels with y up from the
    // frame's lower-left corner: the whole frame unless there are bars.
    Rect content() const { return content_; }
    bool hasBars() const {
        return content_.size.width < frame_.width || content_.size.height < frame_.height;
    }
    Color3 barColor() const { return barColor_; }
    void setBarColor(Color3 color) { barColor_ = color; }

    // Points. A zero, negative or non-finite size is logged and ignored.
    void setDesignResolution(Size points, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    ResolutionPolicy policy() const { return policy_; }

    // The part of the world that shows on the frame, in points.
    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    Rect visibleRect() const { return {visibleOrigin(), visibleSize()}; }

    // Pixels per point.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // Where the design rectangle lands on the frame, in pixels with y up;
    // negative offsets when it is cropped. Inside the content, centred.
    Rect viewport() const;

    // How big a pixel of the frame is on the device, in millimetres, where
    // the platform knows it. 0 (the default) is not known: the content is
    // then taken to be as wide as the smallest screen the game is made for,
    // a phone lying on its side (kSmallestScreenWidthMm), so that what a
    // finger must hit is never smaller there than it is measured. A negative
    // or non-finite value is logged and ignored.
    void setMillimetresPerPixel(float millimetres);
    float millimetresPerPixel() const { return millimetresPerPixel_; }
    // Millimetres on the device per world point, across and up.
    float millimetresPerPointX() const;
    float millimetresPerPointY() const;
    // The smallest area a finger can hit without aiming, in world points:
    // kFingertipMm on each side.
    Size fingertipSize() const;

    static constexpr float kSmallestScreenWidthMm = 146;
    static constexpr float kFingertipMm = 10;

    // A frame pixel (y down, origin top left) to world points (y up).
    Vec2 frameToWorld(Vec2 pixel) const;
    // World points to a frame pixel (y down).
    Vec2 worldToFrame(Vec2 world) const;

  private:
    void update();

    Size frame_{1024, 768};
    Rect content_{0, 0, 1024, 768};
    float narrowest_ = 0;
    float widest_ = 0;
    Color3 barColor_{};
    Size design_{1024, 768};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    bool hasDesign_ = false;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float millimetresPerPixel_ = 0;
};

}  // namespace engine

/*
 * Works out which part of the frame shows the world and at what scale, and converts between pixels
 * and points. Setters reject unusable values before storing them; those for frame, design and
 * aspect limits then call update(), which refreshes content_ and the two scales. Visible area,
 * viewport and conversions are computed from these on each call.
 */
#include "engine/core/screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
// update() divides by these sizes, so zero must not get through.
bool usable(Size s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}
}  // namespace

void Screen::setFrameSize(Size pixels) {
    if (!usable(pixels)) {
        logWarning("Screen: ignoring frame size %g x %g", pixels.width, pixels.height);
        return;
    }
    frame_ = pixels;
    // Until a design resolution is set, one point is one pixel.
    if (!hasDesign_) design_ = pixels;
    update();
}

void Screen::setDesignResolution(Size points, ResolutionPolicy policy) {
    if (!usable(points)) {
        logWarning("Screen: ignoring design resolution %g x %g", points.width, points.height);
        return;
    }
    design_ = points;
    policy_ = policy;
    hasDesign_ = true;
    update();
}

void Screen::setAspectLimits(float narrowest, float widest) {
    // 0 means no limit, so the order matters only when both are set.
    const bool sane = std::isfinite(narrowest) && std::isfinite(widest) && narrowest >= 0 &&
                      widest >= 0 && (narrowest == 0 || widest == 0 || narrowest <= widest);
    if (!sane) {
        logWarning("Screen: ignoring aspect limits %g to %g", narrowest, widest);
        return;
    }
    narrowest_ = narrowest;
    widest_ = widest;
    update();
}

void Screen::update() {
    // The content: the frame, or the largest centred part of it of an
    // allowed shape. Whole pixels, so bars and picture meet on a pixel edge.
    Size shown = frame_;
    const float aspect = frame_.width / frame_.height;
    // With the limits in order, at most one of these two cuts applies. A 2400 x 1000 frame with
    // widest 2 has aspect 2.4 and shows 2000 x 1000, with content starting at x = 200.
    if (widest_ > 0 && aspect > widest_) shown.width = std::round(frame_.height * widest_);
    if (narrowest_ > 0 && aspect < narrowest_) shown.height = std::round(frame_.width / narrowest_);
    // Rounding down puts an odd spare pixel in the right or top bar.
    content_ = {std::floor((frame_.width - shown.width) * 0.5f),
                std::floor((frame_.height - shown.height) * 0.5f), shown.width, shown.height};
    float sx = content_.size.width / design_.width;
    float sy = content_.size.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
}

void Screen::setMillimetresPerPixel(float millimetres) {
    if (!std::isfinite(millimetres) || millimetres < 0) {
        logWarning("Screen: ignoring %g millimetres per pixel", millimetres);
        return;
    }
    millimetresPerPixel_ = millimetres;
}

float Screen::millimetresPerPointX() const {
    const float pitch = millimetresPerPixel_ > 0 ? millimetresPerPixel_
                                                 : kSmallestScreenWidthMm / content_.size.width;
    return pitch * scaleX_;
}

float Screen::millimetresPerPointY() const {
    // Pixels are square; without a known pitch the width's guess holds for
    // the height too.
    const float pitch = millimetresPerPixel_ > 0 ? millimetresPerPixel_
                                                 : kSmallestScreenWidthMm / content_.size.width;
    return pitch * scaleY_;
}

// With 0.1 mm per pixel and 2 pixels per point, a point is 0.2 mm and the fingertip 50 points.
Size Screen::fingertipSize() const {
    return {kFingertipMm / millimetresPerPointX(), kFingertipMm / millimetresPerPointY()};
}

// Only NoBorder crops: content of 2000 x 1000 and a design of 800 x 600 give scale 2.5, so 800 x
// 400 points show.
Size Screen::visibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return {content_.size.width / scaleX_, content_.size.height / scaleY_};
    return design_;
}

// Half of what is cropped lies on each side; in that example the origin is (0, 100).
Vec2 Screen::visibleOrigin() const {
    Size v = visibleSize();
    return {(design_.width - v.width) * 0.5f, (design_.height - v.height) * 0.5f};
}

// There the design covers 2000 x 1500 pixels, 250 of them below the content, so y is -250.
Rect Screen::viewport() const {
    float w = design_.width * scaleX_;
    float h = design_.height * scaleY_;
    return {content_.origin.x + (content_.size.width - w) * 0.5f,
            content_.origin.y + (content_.size.height - h) * 0.5f, w, h};
}

Vec2 Screen::frameToWorld(Vec2 pixel) const {
    Rect vp = viewport();
    // Frame pixels count down from the top while the viewport counts up from the bottom, so y is
    // flipped before the offset comes off.
    return {(pixel.x - vp.origin.x) / scaleX_, (frame_.height - pixel.y - vp.origin.y) / scaleY_};
}

// The exact reverse of frameToWorld(), so the two must change together.
Vec2 Screen::worldToFrame(Vec2 world) const {
    Rect vp = viewport();
    return {world.x * scaleX_ + vp.origin.x, frame_.height - (world.y * scaleY_ + vp.origin.y)};
}

}  // namespace engine

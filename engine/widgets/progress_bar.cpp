/*
 * Draws part of a sprite according to a percentage. The setters clamp their input, shownFraction
 * turns percentage, midpoint and rate into a 0..1 rectangle, and draw uses that same rectangle for
 * both the area on screen and the piece of the texture, so the picture is cropped and not
 * squeezed.
 */
#include "engine/widgets/progress_bar.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
// Written so that NaN, which fails the comparison, gives 0.
float clamp01(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}
}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    if (!sprite) {
        logWarning("ProgressBar::create: no sprite");
        return nullptr;
    }
    return createAutoreleased<ProgressBar>(sprite);
}

bool ProgressBar::init(Sprite* sprite) {
    if (!sprite) return false;
    // Held by reference and not added as a child, so the sprite is never visited by itself; draw
    // reads its frame, colour and blend mode.
    sprite_ = sprite;
    setAnchor({0.5f, 0.5f});
    setContentSize(sprite->contentSize());
    return true;
}

void ProgressBar::setMidpoint(Vec2 m) {
    midpoint_ = {clamp01(m.x), clamp01(m.y)};
}
void ProgressBar::setBarChangeRate(Vec2 r) {
    rate_ = {clamp01(r.x), clamp01(r.y)};
}

void ProgressBar::setPercentage(float percent) {
    percentage_ = percent >= 0 ? std::min(percent, 100.0f) : 0.0f;
}

// Rate (1, 0), midpoint (0, 0.5) and 25 percent give half = (0.125, 0.5). x runs from -0.125 to
// 0.125 and slides to 0..0.25, y covers 0..1, so the left quarter shows.
Rect ProgressBar::shownFraction() const {
    float alpha = percentage_ / 100.0f;
    // Along an axis that does not change the whole extent stays shown.
    Vec2 half{((1 - rate_.x) + alpha * rate_.x) * 0.5f, ((1 - rate_.y) + alpha * rate_.y) * 0.5f};
    Vec2 lo = midpoint_ - half;
    Vec2 hi = midpoint_ + half;
    // Near an edge the part slides inwards instead of being cut off.
    if (lo.x < 0) {
        hi.x -= lo.x;
        lo.x = 0;
    }
    if (hi.x > 1) {
        lo.x -= hi.x - 1;
        hi.x = 1;
    }
    if (lo.y < 0) {
        hi.y -= lo.y;
        lo.y = 0;
    }
    if (hi.y > 1) {
        lo.y -= hi.y - 1;
        hi.y = 1;
    }
    // half is at most 0.5, so a part that has slid fits within 0..1; this only trims rounding
    // errors.
    lo = {clamp01(lo.x), clamp01(lo.y)};
    hi = {clamp01(hi.x), clamp01(hi.y)};
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect ProgressBar::shownRect() const {
    Rect f = shownFraction();
    Size s = contentSize();
    return Rect{f.minX() * s.width, f.minY() * s.height, f.size.width * s.width,
                f.size.height * s.height};
}

void ProgressBar::draw(DrawContext& ctx) {
    // Needed apart from the size test below: with a rate of 0 on both axes the fraction is the
    // whole sprite even at 0 percent.
    if (!sprite_ || !sprite_->frame() || percentage_ <= 0) return;
    Rect f = shownFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    Rect uv = sprite_->frame()->uvRect();
    // Texture v runs downwards: the top of the shown part is nearest v = 0.
    Rect part{uv.minX() + f.minX() * uv.size.width, uv.minY() + (1 - f.maxY()) * uv.size.height,
              f.size.width * uv.size.width, f.size.height * uv.size.height};
    DrawContext own{ctx.canvas, ctx.transform, ctx.opacity, ctx.color};
    // The sprite's tint and opacity apply on top of the bar's.
    own.opacity = static_cast<uint8_t>(ctx.opacity * sprite_->opacity() / 255);
    Color3 c = sprite_->color();
    own.color = {static_cast<uint8_t>(ctx.color.r * c.r / 255),
                 static_cast<uint8_t>(ctx.color.g * c.g / 255),
                 static_cast<uint8_t>(ctx.color.b * c.b / 255)};
    drawTexturedRect(own, sprite_->texture(), shownRect(), part, sprite_->blendMode());
}

}  // namespace engine

// A sprite shown in part, to draw time bars and gauges: the part grows from
// a midpoint along the directions the change rate allows.
#pragma once

#include "engine/actions/progress.h"
#include "engine/media/sprite.h"
#include "engine/nodes/node.h"

namespace engine {

enum class ProgressBarType { Bar };

class ProgressBar : public Node, public ProgressTarget {
  public:
    // Null when `sprite` is null. The bar takes the sprite's size; the
    // sprite's own position and anchor are not used.
    static ProgressBar* create(Sprite* sprite);
    using Node::init;
    bool init(Sprite* sprite);

    Sprite* sprite() const { return sprite_.get(); }
    ProgressBarType type() const { return type_; }
    void setType(ProgressBarType type) { type_ = type; }
    // 0..1 of the sprite; where the shown part starts from.
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 midpoint);
    // 0..1 per axis: how much the shown part grows along x and y. (1, 0) with
    // midpoint (0, y) fills from the left edge.
    Vec2 barChangeRate() const { return rate_; }
    void setBarChangeRate(Vec2 rate);
    // Clamped to 0..100 (NaN counts as 0).
    float percentage() const { return percentage_; }
    void setPercentage(float percent) override;

    // The part shown now, in the bar's own space (points).
    Rect shownRect() const;

    void draw(DrawContext& ctx) override;
    const char* className() const override { return "ProgressBar"; }
    std::string imageFile() const override {
        return sprite_ ? sprite_->imageFile() : std::string();
    }

  private:
    // The shown part as 0..1 fractions of the sprite.
    Rect shownFraction() const;

    RefPtr<Sprite> sprite_;
    ProgressBarType type_ = ProgressBarType::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine

/*
 * Runs a fade on elapsed time alone: progress, overlay alpha and the scene shown all derive from
 * it, so the scenes swap when the overlay is opaque.
 */
#include "engine/nodes/fade_transition.h"

#include <algorithm>

#include "engine/nodes/layer.h"

namespace engine {

FadeTransition::FadeTransition(Scene* outgoing, Scene* incoming, float duration, Color3 through)
    : outgoing_(outgoing),
      incoming_(incoming),
      duration_(duration > 0 ? duration : 0),
      color_(through) {}

// Defined here because releasing the scenes needs the full Scene type.
FadeTransition::~FadeTransition() = default;

bool FadeTransition::advance(float dt) {
    if (dt > 0) elapsed_ = std::min(duration_, elapsed_ + dt);
    return isDone();
}

float FadeTransition::progress() const {
    // A zero duration counts as finished from the start.
    return duration_ > 0 ? elapsed_ / duration_ : 1.0f;
}

uint8_t FadeTransition::overlayAlpha() const {
    float p = progress();
    // At a quarter of the way a is 0.5, giving alpha 128 after rounding; at three quarters it is
    // 128 again.
    float a = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
    return static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void FadeTransition::draw(Canvas& canvas, Rect world) const {
    Scene* shown = showsIncoming() ? incoming_.get() : outgoing_.get();
    if (shown) shown->visit(canvas, Affine::identity());
    DrawContext ctx{canvas, Affine::identity(), 255, {}};
    fillRect(ctx, world, Color4{color_.r, color_.g, color_.b, overlayAlpha()});
}

}  // namespace engine

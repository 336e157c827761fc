// The colour fade between two scenes the director runs: the overlay's alpha
// climbs 0 -> 255 over the first half while the outgoing scene shows, then
// falls 255 -> 0 while the incoming one shows.
#pragma once

#include "engine/core/canvas.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Scene;

class FadeTransition {
  public:
    // Retains both scenes. duration in seconds (> 0).
    FadeTransition(Scene* outgoing, Scene* incoming, float duration, Color3 through);
    ~FadeTransition();

    // Returns true once the fade has run its full duration.
    bool advance(float dt);
    bool isDone() const { return elapsed_ >= duration_; }
    float progress() const;
    // Overlay alpha for the current progress.
    uint8_t overlayAlpha() const;
    bool showsIncoming() const { return progress() >= 0.5f; }

    Scene* outgoing() const { return outgoing_.get(); }
    Scene* incoming() const { return incoming_.get(); }
    Color3 color() const { return color_; }
    float duration() const { return duration_; }

    // The visible scene and the overlay over the given world rectangle.
    void draw(Canvas& canvas, Rect world) const;

  private:
    RefPtr<Scene> outgoing_;
    RefPtr<Scene> incoming_;
    float duration_;
    float elapsed_ = 0;
    Color3 color_;
};

}  // namespace engine

// A rectangle of a picture that a sprite shows: one tile of a sheet or one
// frame of an animation.
#pragma once

#include <string>

#include "engine/core/canvas.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // The whole picture, through the texture cache; null (logged) when the
    // picture cannot be loaded.
    static SpriteFrame* create(const std::string& file);
    // `rect` in points from the picture's top-left corner, clamped to the
    // picture. A null texture yields null.
    static SpriteFrame* createWithTexture(Texture* texture, Rect rect);
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* texture() const { return texture_.get(); }
    // Points, origin top left of the picture, y down.
    Rect rect() const { return rect_; }
    // The rectangle as 0..1 texture coordinates (worked out once: sprites
    // ask for it every frame).
    Rect uvRect() const { return uv_; }

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    Rect uv_;
};

}  // namespace engine

// Pictures without files for widget tests: a texture of any size with a
// made-up path, and sprites and nine-slices over it.
#pragma once

#include <string>

#include "engine/core/canvas.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame.h"

namespace engine::testing {

class FakeTexture : public Texture {
  public:
    FakeTexture(int w, int h, std::string path) : w_(w), h_(h), path_(std::move(path)) {
        autorelease();
    }
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    std::string path() const override { return path_; }

  private:
    int w_, h_;
    std::string path_;
};

inline Sprite* fakeSprite(float w, float h, const std::string& path = "UI/fake.png") {
    return Sprite::createWithTexture(
        new FakeTexture(static_cast<int>(w), static_cast<int>(h), path));
}

inline NineSliceSprite* fakeNineSlice(float w, float h, const std::string& path = "UI/frame.png") {
    auto* frame = SpriteFrame::createWithTexture(
        new FakeTexture(static_cast<int>(w), static_cast<int>(h), path));
    return NineSliceSprite::createWithFrame(frame);
}

}  // namespace engine::testing

// A node that shows a picture, or a rectangle of one (a sprite frame),
// tinted by its colour and opacity. Its content size is the frame's size in
// points.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/animation.h"
#include "engine/media/sprite_frame.h"
#include "engine/nodes/node.h"

namespace engine {

class Sprite : public Node {
  public:
    // Null, with a log line naming the file, when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    // A sprite with no picture yet (draws nothing).
    static Sprite* create();

    Sprite();
    using Node::init;
    bool init(SpriteFrame* frame);

    // Shows the whole picture; the content size follows. A null texture
    // empties the sprite.
    void setTexture(Texture* texture);
    // Through the texture cache; false (the sprite unchanged) when the
    // picture cannot be loaded.
    bool setTexture(const std::string& file);
    void setFrame(SpriteFrame* frame);
    Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }
    SpriteFrame* frame() const { return frame_.get(); }

    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) { flipY_ = flip; }

    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }

    void draw(DrawContext& ctx) override;
    // A frame with a sprite frame shows it; one with only a file name loads
    // that picture; an empty frame changes nothing.
    void showFrame(const AnimationFrame& frame) override;
    // The picture shown now, so a frame animation can restore it.
    AnimationFrame currentFrame() const override;
    // A frame known by its file gets the picture's sprite frame.
    AnimationFrame prepareFrame(const AnimationFrame& frame) const override;

    const char* className() const override { return "Sprite"; }
    // The current picture's file name ("" when it has none).
    std::string imageFile() const override;

  private:
    void drawPieces(DrawContext& ctx, const std::vector<PicturePiece>& pieces,
                    const Vertex (&whole)[4]);

    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine

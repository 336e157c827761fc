// A picture cut into a 3 x 3 grid: the corners keep their size, the edges
// stretch along one axis and the centre along both, so a button's frame can
// take any size.
#pragma once

#include <string>

#include "engine/media/sprite_frame.h"
#include "engine/nodes/node.h"

namespace engine {

class NineSliceSprite : public Node {
  public:
    // `source`: the part of the picture to use, in points from its top-left
    // (an empty rect means the whole picture). `capInsets`: the stretchable
    // centre, in points from the source's top-left (an empty rect means the
    // middle third each way). Null, with a log line, when the picture cannot
    // be loaded.
    static NineSliceSprite* create(const std::string& file, Rect source = {}, Rect capInsets = {});
    static NineSliceSprite* createWithFrame(SpriteFrame* frame, Rect capInsets = {});

    NineSliceSprite();
    using Node::init;
    bool init(SpriteFrame* frame, Rect capInsets);

    // The size it is drawn at, in points (same as setContentSize). Sizes
    // smaller than the two caps shrink the caps to fit.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size preferredSize() const { return contentSize(); }
    Size originalSize() const { return frame_ ? frame_->rect().size : Size{}; }
    Rect capInsets() const { return insets_; }
    SpriteFrame* frame() const { return frame_.get(); }

    void draw(DrawContext& ctx) override;
    const char* className() const override { return "NineSliceSprite"; }
    std::string imageFile() const override;

  private:
    static bool narrowToHeld(float (&s)[4], float (&d)[4], float lo, float hi);
    void drawHeldCells(DrawContext& ctx, const float (&su)[4], const float (&sv)[4],
                       const float (&dx)[4], const float (&dy)[4]);

    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace engine

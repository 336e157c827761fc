// A line or a block of text in a TrueType font. The text is rendered white at
// the content scale, so it stays crisp, and tinted by the node's colour; it is
// rendered again only when the text, font, size or box changes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/image_texture.h"
#include "engine/nodes/node.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
  public:
    // `fontFile` relative to the resource root, `fontSize` in points. A box
    // with a width wraps the text inside it and becomes the content size
    // (a zero height takes the text's height); without one the content size is
    // the text's. A missing font logs a line naming it; the label then shows
    // nothing but keeps its text.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         Size box = {}, HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);

    Label();
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, Size box,
              HAlign hAlign, VAlign vAlign);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontSize(float points);
    float fontSize() const { return fontSize_; }
    void setDimensions(Size box);
    Size dimensions() const { return box_; }
    void setAlignment(HAlign h, VAlign v);
    HAlign hAlign() const { return hAlign_; }
    VAlign vAlign() const { return vAlign_; }
    // Whether the font could be opened.
    bool hasFont() const { return fontOk_; }
    // Fonts (absolute paths, tried in order) that draw the text of a font
    // that opens but draws nothing, a damaged file. Such a font is named in
    // the log once. The default is the Debian system fonts the game's
    // dependencies bring; with none at hand its labels stay blank.
    static void setFallbackFonts(std::vector<std::string> files);
    static const std::vector<std::string>& fallbackFonts();
    // The rendered text in points (0 x 0 when there is none).
    Size textSize() const;
    // How many times the text was rendered (tests of the re-render rule).
    int renderCount() const { return renderCount_; }
    const ImageTexture* textTexture() const { return texture_.get(); }

    void draw(DrawContext& ctx) override;
    const char* className() const override { return "Label"; }
    std::string text() const override { return text_; }

  private:
    void render();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size box_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    bool fontOk_ = false;
    RefPtr<ImageTexture> texture_;
    int renderCount_ = 0;
};

}  // namespace engine

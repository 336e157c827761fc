#include "engine/media/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/resources.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// Fonts stay open for the life of the process; a game uses a handful.
// A file that failed is remembered so it is not tried (and logged) each frame.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    ~FontCache() {
        for (auto& entry : fonts) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
    }
};

TTF_Font* openFont(const std::string& file, int pixelSize) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (ensureTextLibrary()) {
        font = TTF_OpenFont(resourcePath(file).c_str(), pixelSize);
        if (!font) logWarning("font '%s' could not be opened: %s", file.c_str(), SDL_GetError());
    }
    fonts.emplace(key, font);
    return font;
}

}  // namespace

Label::Label() {
    setAnchor({0.5f, 0.5f});
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size box,
                     HAlign hAlign, VAlign vAlign) {
    return createAutoreleased<Label>(text, fontFile, fontSize, box, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, Size box,
                 HAlign hAlign, VAlign vAlign) {
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize > 0 ? fontSize : 12;
    box_ = box;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setFontSize(float points) {
    if (points <= 0 || points == fontSize_) return;
    fontSize_ = points;
    render();
}

void Label::setDimensions(Size box) {
    if (box == box_) return;
    box_ = box;
    render();
}

void Label::setAlignment(HAlign h, VAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    bool rewrap = h != hAlign_ && box_.width > 0;
    hAlign_ = h;
    vAlign_ = v;
    if (rewrap) render();  // wrapped lines are aligned inside the picture itself
}

Size Label::textSize() const {
    return texture_ ? texture_->size() : Size{};
}

void Label::render() {
    float scale = contentScaleFactor();
    int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    if (pixelSize < 1) pixelSize = 1;
    TTF_Font* font = openFont(fontFile_, pixelSize);
    fontOk_ = font != nullptr;
    texture_ = nullptr;
    if (font && !text_.empty()) {
        ++renderCount_;
        TTF_SetFontWrappedAlign(font, hAlign_ == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : hAlign_ == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
        // Width 0 breaks lines only at newlines.
        auto wrap = static_cast<Uint32>(box_.width > 0 ? std::lround(box_.width * scale) : 0);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(),
                                                        SDL_Color{255, 255, 255, 255}, wrap);
        if (!s)
            logWarning("Label: text \"%s\" could not be rendered: %s", text_.c_str(),
                       SDL_GetError());
        else
            texture_ = ImageTexture::createFromSurface(s, scale);
    }
    Size text = textSize();
    if (box_.width > 0)
        setContentSize({box_.width, box_.height > 0 ? box_.height : text.height});
    else
        setContentSize(text);
}

void Label::draw(DrawContext& ctx) {
    if (!texture_) return;
    Size box = contentSize();
    Size t = textSize();
    float x = hAlign_ == HAlign::Left     ? 0
              : hAlign_ == HAlign::Center ? (box.width - t.width) / 2
                                          : box.width - t.width;
    float y = vAlign_ == VAlign::Top      ? box.height - t.height
              : vAlign_ == VAlign::Center ? (box.height - t.height) / 2
                                          : 0;
    // Whole pixels keep the glyphs sharp when the label is not turned.
    drawTexturedRect(ctx, texture_.get(), Rect{std::round(x), std::round(y), t.width, t.height},
                     Rect{0, 0, 1, 1});
}

}  // namespace engine

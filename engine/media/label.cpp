#include "engine/media/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/media/resources.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// Fonts stay open for the life of the process; a game uses a handful.
// A file that failed is remembered so it is not tried (and logged) each frame.
struct FontCache {
    // Each file's bytes, read once through the checked path: an open font
    // reads its glyphs from them. Null when the file was refused.
    std::map<std::string, std::shared_ptr<const std::string>> files;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Files that opened but drew no text; named in the log once.
    std::set<std::string> drawNothing;
    ~FontCache() {
        for (auto& entry : fonts) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// Fonts that ship with the game's Debian dependencies; where none is
// there (a browser), a font that draws nothing leaves its labels blank.
std::vector<std::string>& fallbackFontList() {
    static std::vector<std::string> files = {
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    return files;
}

// `quiet`: a file that is not there is no news (the fallbacks).
TTF_Font* openFont(const std::string& file, int pixelSize, bool quiet = false) {
    FontCache& cache = fontCache();
    auto key = std::make_pair(file, pixelSize);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (ensureTextLibrary()) {
        auto known = cache.files.find(file);
        if (known == cache.files.end()) {
            FileBytes read = readCheckedFile(resourcePath(file), FileKind::Font);
            std::shared_ptr<const std::string> bytes;
            if (read.ok())
                bytes = std::make_shared<const std::string>(std::move(read.bytes));
            else if (!(quiet && read.missing))
                logWarning("font '%s' %s", file.c_str(), read.problem.c_str());
            known = cache.files.emplace(file, std::move(bytes)).first;
        }
        if (const auto& bytes = known->second) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
            if (!font)
                logWarning("font '%s' could not be opened: %s", file.c_str(), SDL_GetError());
        }
    }
    cache.fonts.emplace(key, font);
    return font;
}

// Whether the text has anything to draw: a font that draws nothing of it
// is broken, not the text.
bool hasInk(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return true;
    return false;
}

bool isBlank(const SDL_Surface* s) {
    if (!s || s->w <= 0 || s->h <= 0) return true;
    if (s->format->BytesPerPixel != 4 || !s->format->Amask) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] & s->format->Amask) return false;
    }
    return true;
}

bool drawsLetters(TTF_Font* font) {
    SDL_Surface* probe = TTF_RenderUTF8_Blended(font, "Aa", SDL_Color{255, 255, 255, 255});
    const bool drawn = !isBlank(probe);
    SDL_FreeSurface(probe);
    return drawn;
}

// The first fallback font that opens at this size, and its file.
std::pair<TTF_Font*, std::string> fallbackFont(int pixelSize, const std::string& except) {
    for (const std::string& file : fallbackFontList()) {
        if (file == except || fontCache().drawNothing.count(file)) continue;
        if (TTF_Font* font = openFont(file, pixelSize, true)) return {font, file};
    }
    return {nullptr, {}};
}

}  // namespace

void Label::setFallbackFonts(std::vector<std::string> files) {
    fallbackFontList() = std::move(files);
}

const std::vector<std::string>& Label::fallbackFonts() {
    return fallbackFontList();
}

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
    // Compared before hAlign_ is overwritten, as afterwards the two would be equal. vAlign_ is
    // read only when drawing, so changing it alone needs no new picture.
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
        // Width 0 breaks lines only at newlines.
        auto wrap = static_cast<Uint32>(box_.width > 0 ? std::lround(box_.width * scale) : 0);
        auto renderIn = [&](TTF_Font* f) {
            TTF_SetFontWrappedAlign(f, hAlign_ == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                       : hAlign_ == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
            return TTF_RenderUTF8_Blended_Wrapped(f, text_.c_str(), SDL_Color{255, 255, 255, 255},
                                                  wrap);
        };
        FontCache& cache = fontCache();
        const bool ink = hasInk(text_);
        const bool known = ink && cache.drawNothing.count(fontFile_) > 0;
        SDL_Surface* s = known ? nullptr : renderIn(font);
        // A blank text from a font that draws plain letters is the text's
        // fault (glyphs the font lacks), not the font's.
        const bool fontToBlame = ink && isBlank(s) && (known || !drawsLetters(font));
        if (fontToBlame) {
            // A damaged font can open and then draw nothing at all: every
            // label of it would be blank. Name it once, and draw its text in
            // a font that works where there is one.
            std::string error = s ? "every pixel is clear" : SDL_GetError();
            SDL_FreeSurface(s);
            s = nullptr;
            auto [other, otherFile] = fallbackFont(pixelSize, fontFile_);
            if (!known) {
                cache.drawNothing.insert(fontFile_);
                if (other)
                    logWarning(
                        "font '%s' opens but draws no text (%s); is it damaged? Showing its "
                        "labels in '%s' instead",
                        fontFile_.c_str(), error.c_str(), otherFile.c_str());
                else
                    logWarning(
                        "font '%s' opens but draws no text (%s); is it damaged? No other font "
                        "is at hand, so its labels stay blank",
                        fontFile_.c_str(), error.c_str());
            }
            if (other) s = renderIn(other);
        }
        if (s)
            texture_ = ImageTexture::createFromSurface(s, scale);
        else if (!fontToBlame)  // the font's own line says why
            logWarning("Label: text \"%s\" could not be rendered: %s", text_.c_str(),
                       SDL_GetError());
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

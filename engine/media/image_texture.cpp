#include "engine/media/image_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image_decoder.h"
#include "engine/media/image_file.h"
#include "engine/media/picture_cover.h"
#include "engine/media/picture_trim.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// Decodes a file whose trouble is already in the log.
SDL_Surface* decodeQuietly(const std::string& path) {
    ensureImageLibrary();
    std::string error;
    return decodeImageSurface(path, error);
}

// Never destroyed: textures held by other statics (the particles' default
// dot) are released at exit, after this list would otherwise be gone.
std::vector<ImageTexture*>& allTextures() {
    static auto* all = new std::vector<ImageTexture*>();
    return *all;
}

SDL_Renderer* g_retainingRenderer = nullptr;
bool g_decodeAhead = false;
bool g_inBands = false;

// The screen's pixels per point; 0 before it has a design resolution.
float screenTexelsPerPoint() {
    const Screen& screen = Director::shared().screen();
    if (!(screen.frameSize().width > 0)) return 0;
    Vec2 o = screen.worldToFrame({0, 0});
    Vec2 ex = screen.worldToFrame({1, 0}) - o;
    Vec2 ey = screen.worldToFrame({0, 1}) - o;
    float s = std::max(std::hypot(ex.x, ex.y), std::hypot(ey.x, ey.y));
    return std::isfinite(s) ? s : 0;
}

// Pictures decoded ahead and not yet on the retaining renderer, oldest first.
std::vector<ImageTexture*>& awaitingUpload() {
    static auto* list = new std::vector<ImageTexture*>();
    return *list;
}

SDL_Surface* toRgba(SDL_Surface* surface, const std::string& name) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) logWarning("picture '%s' could not be converted: %s", name.c_str(), SDL_GetError());
    return rgba;
}

bool everyPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        uint8_t all = 255;
        for (int x = 0; x < s->w; ++x) all &= row[x * 4 + 3];
        if (all != 255) return false;
    }
    return true;
}

}  // namespace

ImageTexture* ImageTexture::createFromFile(const std::string& fullPath, const std::string& name,
                                           float contentScale, float drawnLarger) {
    CheckedFile file(fullPath, FileKind::Picture);
    if (!file.ok()) {
        // A FIFO, a folder or a huge file is a missing picture: no decoder
        // ever opens it.
        logWarning("picture '%s' %s", fullPath.c_str(), file.problem().c_str());
        return nullptr;
    }
    ImageHeader header;
    const bool headerRead = readImageHeader(file, header);
    // The JPEG decoder fills a cut-off file with grey and calls it a success,
    // and pixels are decoded only when first drawn: say which file it was now.
    const bool cutShort = isCutShortPicture(file);
    if (cutShort) {
        const bool jpeg = headerRead ? header.format == ImageFormat::Jpeg
                                     : imageFormatForPath(fullPath) == ImageFormat::Jpeg;
        logWarning("picture '%s' is a truncated %s; its missing part will not show",
                   fullPath.c_str(), jpeg ? "JPEG" : "PNG");
    }
    if (!headerRead) {
        // Not a header we read: the decoder has the last word (and the log
        // line, unless the file was just named as cut short).
        SDL_Surface* s = cutShort ? decodeQuietly(fullPath) : loadImageSurface(fullPath);
        if (!s) return nullptr;
        ImageTexture* t = createFromSurface(s, contentScale, name);
        if (t) {
            t->fullPath_ = fullPath;
            t->cutShortLogged_ = cutShort;
        }
        return t;
    }
    auto* t = new ImageTexture();
    t->width_ = header.width;
    t->height_ = header.height;
    t->contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    t->name_ = name;
    t->fullPath_ = fullPath;
    t->cutShortLogged_ = cutShort;
    if (const PictureTrim trim = pictureTrim(name, header.width, header.height); trim.known) {
        const Rect& held = trim.held;
        t->designSize_ =
            Size{trim.design.width / t->contentScale_, trim.design.height / t->contentScale_};
        t->heldArea_ =
            Rect{held.minX() / trim.design.width, held.minY() / trim.design.height,
                 held.size.width / trim.design.width, held.size.height / trim.design.height};
        // Pixels a point of what the file holds: fewer than the art's where
        // the build made it smaller.
        t->contentScale_ *= std::max(static_cast<float>(header.width) / held.size.width,
                                     static_cast<float>(header.height) / held.size.height);
    }
    if (header.format == ImageFormat::Jpeg) {
        t->opaque_ = t->opacityKnown_ = true;
    } else {
        PictureCover cover = pictureCover(name, header.width, header.height);
        if (cover.solid)
            t->opaque_ = t->opacityKnown_ = true;
        else
            t->pieces_ = std::move(cover.pieces);
    }
    if (g_retainingRenderer && g_decodeAhead) {
        // Art finer than the screen shows is decoded smaller; the picture's
        // size in points (and every texture coordinate) stays the same.
        const float larger = std::isfinite(drawnLarger) ? std::max(1.0f, drawnLarger) : 1.0f;
        const Size decoded = decodedSize(header.width, header.height, t->contentScale_,
                                         screenTexelsPerPoint() * larger);
        t->ahead_ = decodeInBackground(fullPath, static_cast<int>(decoded.width),
                                       static_cast<int>(decoded.height));
        t->aheadWidth_ = decoded.width > 0 ? static_cast<int>(decoded.width) : header.width;
        t->aheadHeight_ = decoded.height > 0 ? static_cast<int>(decoded.height) : header.height;
        awaitingUpload().push_back(t);
    }
    allTextures().push_back(t);
    t->autorelease();
    return t;
}

Size ImageTexture::decodedSize(int width, int height, float contentScale,
                               float screenTexelsPerPoint) {
    if (!(screenTexelsPerPoint > 0) || !(contentScale > 0) || width <= 0 || height <= 0) return {};
    const float shrink = screenTexelsPerPoint / contentScale;
    // Even a few percent smaller is worth it: a picture then drawn at scale 1
    // lands on exactly one texel a pixel, the cheap nearest-sampled path.
    if (!(shrink < kLargestShrink)) return {};
    return {std::max(1.0f, std::ceil(static_cast<float>(width) * shrink)),
            std::max(1.0f, std::ceil(static_cast<float>(height) * shrink))};
}

ImageTexture* ImageTexture::createFromSurface(SDL_Surface* surface, float contentScale,
                                              const std::string& name) {
    if (!surface) return nullptr;
    surface = toRgba(surface, name);
    if (!surface) return nullptr;
    auto* t = new ImageTexture();
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    t->name_ = name;
    t->adopt(surface);
    allTextures().push_back(t);
    t->autorelease();
    return t;
}

ImageTexture::~ImageTexture() {
    stopUploading();
    for (OnRenderer& e : perRenderer_) e.destroyBands();
    SDL_FreeSurface(surface_);
    auto& all = allTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ImageTexture::adopt(SDL_Surface* rgba) const {
    surface_ = rgba;
    if (!opacityKnown_) {
        opaque_ = everyPixelOpaque(rgba);
        opacityKnown_ = true;
    }
}

bool ImageTexture::decode() const {
    if (surface_) return true;
    if (decodeFailed_ || fullPath_.empty()) return false;
    // A file already named as cut short is not named a second time.
    SDL_Surface* s = cutShortLogged_ ? decodeQuietly(fullPath_)
                                     : loadImageSurface(fullPath_);  // logs its own failure
    if (s && (s->w != width_ || s->h != height_)) {
        logWarning(
            "picture '%s' decodes to %d x %d, not the %d x %d its header says; drawing nothing",
            name_.c_str(), s->w, s->h, width_, height_);
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        decodeFailed_ = true;
        return false;
    }
    adopt(s);
    return true;
}

const SDL_Surface* ImageTexture::surface() const {
    return decode() ? surface_ : nullptr;
}

bool ImageTexture::isOpaque() const {
    return opacityKnown_ && opaque_;
}

namespace {

// What making a texture costs this machine, learnt from the uploads so far.
// Measured on llvmpipe: 0.7-0.9 ms a MB, nearly all of it the renderer
// allocating and clearing the texture's memory, so the cost follows the size.
double g_secondsPerByte = 0.001 / 1048576.0;
// Below this a texture's fixed cost hides the rate.
constexpr size_t kLearnFromBytes = 256 * 1024;

void learnUploadRate(size_t bytes, double seconds) {
    if (bytes < kLearnFromBytes || !(seconds >= 0)) return;
    const double sample = seconds / static_cast<double>(bytes);
    // Rising fast and falling slowly: too low an estimate costs a dropped
    // frame, too high only a frame's delay.
    g_secondsPerByte += (sample - g_secondsPerByte) * (sample > g_secondsPerByte ? 0.5 : 0.2);
}

double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// How many bands a w x h RGBA picture is cut into on `renderer`.
int bandsPlanned(SDL_Renderer* renderer, int w, int h) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (renderer != g_retainingRenderer || !g_inBands || bytes <= ImageTexture::kBandBytes || h < 2)
        return 1;
    // Two rows of each band are its neighbours'.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const int rowsEach = std::max(1, static_cast<int>(ImageTexture::kBandBytes / rowBytes) - 2);
    return std::min(h, (h + rowsEach - 1) / rowsEach);
}

// Band `k` of `count` over a picture `h` rows high: the rows shared out
// evenly, one more each side where there is one.
TextureBand bandGeometry(int h, int count, int k) {
    TextureBand b;
    b.pictureRows = h;
    b.firstRow = static_cast<int>(static_cast<long long>(h) * k / count);
    b.endRow = static_cast<int>(static_cast<long long>(h) * (k + 1) / count);
    if (count == 1) {
        b.top = 0;
        b.rows = h;
    } else {
        b.top = std::max(0, b.firstRow - 1);
        b.rows = std::min(h, b.endRow + 1) - b.top;
    }
    return b;
}

// Sends `rows` rows of the RGBA `source` from `top` on into `texture`, held
// in `format`. BGRA goes a slice of rows at a time through a small buffer, so
// a large picture never needs a second whole copy.
bool uploadRows(SDL_Texture* texture, Uint32 format, const SDL_Surface* source, int top, int rows) {
    const auto* first =
        static_cast<const uint8_t*>(source->pixels) + static_cast<ptrdiff_t>(top) * source->pitch;
    if (format == SDL_PIXELFORMAT_RGBA32)
        return SDL_UpdateTexture(texture, nullptr, first, source->pitch) == 0;
    constexpr int kSliceRows = 64;
    const int w = source->w;
    std::vector<Uint32> slice(static_cast<size_t>(w) * std::min(rows, kSliceRows));
    for (int y = 0; y < rows; y += kSliceRows) {
        const int n = std::min(kSliceRows, rows - y);
        for (int r = 0; r < n; ++r) {
            const auto* in = first + static_cast<ptrdiff_t>(y + r) * source->pitch;
            Uint32* out = slice.data() + static_cast<size_t>(r) * w;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = in + static_cast<ptrdiff_t>(x) * 4;
                // Bytes R G B A in; the word A R G B (bytes B G R A) out.
                out[x] = static_cast<Uint32>(p[3]) << 24 | static_cast<Uint32>(p[0]) << 16 |
                         static_cast<Uint32>(p[1]) << 8 | p[2];
            }
        }
        const SDL_Rect part{0, y, w, n};
        if (SDL_UpdateTexture(texture, &part, slice.data(), w * 4) != 0) return false;
    }
    return true;
}

const std::vector<TextureBand>& noBands() {
    static const auto* none = new std::vector<TextureBand>();
    return *none;
}

}  // namespace

uint32_t ImageTexture::pixelFormatOn(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name) != "opengl")
        return SDL_PIXELFORMAT_RGBA32;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) return SDL_PIXELFORMAT_ARGB8888;
    return SDL_PIXELFORMAT_RGBA32;
}

void ImageTexture::OnRenderer::destroyBands() {
    for (TextureBand& b : bands) SDL_DestroyTexture(b.texture);
    bands.clear();
}

const ImageTexture::OnRenderer* ImageTexture::findEntry(SDL_Renderer* renderer) const {
    for (const OnRenderer& e : perRenderer_)
        if (e.renderer == renderer) return &e;
    return nullptr;
}

ImageTexture::OnRenderer& ImageTexture::entryFor(SDL_Renderer* renderer) const {
    for (OnRenderer& e : perRenderer_)
        if (e.renderer == renderer) return e;
    perRenderer_.push_back(OnRenderer{});
    perRenderer_.back().renderer = renderer;
    return perRenderer_.back();
}

ImageTexture::OnRenderer& ImageTexture::plannedEntryFor(SDL_Renderer* renderer,
                                                        const SDL_Surface* source) const {
    OnRenderer& e = entryFor(renderer);
    if (e.planned > 0 && (e.sourceW != source->w || e.sourceH != source->h)) {
        // Bands begun from other pixels (a renderer's role changed midway).
        e.destroyBands();
        e.planned = 0;
    }
    if (e.planned == 0) {
        e.planned = bandsPlanned(renderer, source->w, source->h);
        e.sourceW = source->w;
        e.sourceH = source->h;
    }
    return e;
}

SDL_Surface* ImageTexture::uploadSource(SDL_Renderer* renderer) const {
    if (aheadPixels_) return aheadPixels_;
    if (ahead_ && renderer == g_retainingRenderer && !surface_) {
        std::string error;
        SDL_Surface* pixels = collectDecoded(ahead_, error);
        ahead_.reset();
        if (!pixels) {
            logWarning("picture '%s' %s", fullPath_.c_str(), error.c_str());
            decodeFailed_ = true;
            stopUploading();
            return nullptr;
        }
        if (!opacityKnown_) {
            opaque_ = everyPixelOpaque(pixels);
            opacityKnown_ = true;
        }
        aheadPixels_ = pixels;
        return pixels;
    }
    return decode() ? surface_ : nullptr;
}

size_t ImageTexture::nextStepBytes(const OnRenderer& entry) const {
    const TextureBand b = bandGeometry(entry.sourceH, std::max(1, entry.planned),
                                       static_cast<int>(entry.bands.size()));
    return static_cast<size_t>(entry.sourceW) * static_cast<size_t>(b.rows) * 4;
}

bool ImageTexture::makeNextBand(OnRenderer& entry, SDL_Surface* source) const {
    SDL_Texture* t = nullptr;
    TextureBand band = bandGeometry(source->h, entry.planned, static_cast<int>(entry.bands.size()));
    const Uint32 format = pixelFormatOn(entry.renderer);
    if (entry.planned == 1 && format == SDL_PIXELFORMAT_RGBA32) {
        t = SDL_CreateTextureFromSurface(entry.renderer, source);
    } else {
        t = SDL_CreateTexture(entry.renderer, format, SDL_TEXTUREACCESS_STATIC, source->w,
                              band.rows);
        if (t && !uploadRows(t, format, source, band.top, band.rows)) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    if (!t) {
        logWarning("picture '%s' could not be made into a texture: %s", name_.c_str(),
                   SDL_GetError());
        entry.destroyBands();
        entry.refused = true;
        if (entry.renderer == g_retainingRenderer) stopUploading();
        return false;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    band.texture = t;
    entry.bands.push_back(band);
    return true;
}

void ImageTexture::stopUploading() const {
    ahead_.reset();
    SDL_FreeSurface(aheadPixels_);
    aheadPixels_ = nullptr;
    auto& waiting = awaitingUpload();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void ImageTexture::finishUpload(const OnRenderer& entry) const {
    if (entry.renderer == g_retainingRenderer) stopUploading();
    // The window's renderer keeps its own copy; a file can be decoded again.
    // So once a capture (the photo, a screenshot) has its copy too, the
    // decoded pixels go: kept, a photo of the dress-up held every picture
    // of it at full size for as long as the scene lasted.
    if (!fullPath_.empty() &&
        (entry.renderer == g_retainingRenderer || hasTextureOn(g_retainingRenderer))) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

const std::vector<TextureBand>& ImageTexture::bandsFor(SDL_Renderer* renderer) const {
    if (const OnRenderer* known = findEntry(renderer)) {
        if (known->refused) return noBands();
        if (known->complete()) return known->bands;
    }
    SDL_Surface* source = uploadSource(renderer);
    if (!source) return noBands();
    OnRenderer& e = plannedEntryFor(renderer, source);
    while (static_cast<int>(e.bands.size()) < e.planned)
        if (!makeNextBand(e, source)) return noBands();
    finishUpload(e);
    return e.bands;
}

SDL_Texture* ImageTexture::textureFor(SDL_Renderer* renderer) const {
    const std::vector<TextureBand>& bands = bandsFor(renderer);
    return bands.size() == 1 ? bands.front().texture : nullptr;
}

int ImageTexture::texturesMade(SDL_Renderer* renderer) const {
    const OnRenderer* e = findEntry(renderer);
    return e ? static_cast<int>(e->bands.size()) : 0;
}

Size ImageTexture::texelsOn(SDL_Renderer* renderer) const {
    if (const OnRenderer* e = findEntry(renderer); e && e->planned > 0)
        return {static_cast<float>(e->sourceW), static_cast<float>(e->sourceH)};
    // What uploadSource would give it.
    if (aheadPixels_)
        return {static_cast<float>(aheadPixels_->w), static_cast<float>(aheadPixels_->h)};
    if (ahead_ && renderer && renderer == g_retainingRenderer && !surface_)
        return {static_cast<float>(aheadWidth_), static_cast<float>(aheadHeight_)};
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

bool ImageTexture::hasTextureOn(SDL_Renderer* renderer) const {
    const OnRenderer* e = renderer ? findEntry(renderer) : nullptr;
    return e && e->complete();
}

void ImageTexture::forgetRenderer(SDL_Renderer* renderer) {
    if (renderer == g_retainingRenderer) {
        g_retainingRenderer = nullptr;
        g_decodeAhead = g_inBands = false;
        auto& waiting = awaitingUpload();
        while (!waiting.empty()) waiting.front()->stopUploading();
    }
    for (ImageTexture* t : allTextures()) {
        auto& v = t->perRenderer_;
        for (auto it = v.begin(); it != v.end();) {
            if (it->renderer == renderer) {
                it->destroyBands();
                it = v.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ImageTexture::setRetainingRenderer(SDL_Renderer* renderer, bool decodeAhead, bool inBands) {
    g_retainingRenderer = renderer;
    g_decodeAhead = renderer && decodeAhead;
    g_inBands = g_decodeAhead && inBands;
}

SDL_Renderer* ImageTexture::retainingRenderer() {
    return g_retainingRenderer;
}

int ImageTexture::uploadReady(double budgetSeconds) {
    if (!g_retainingRenderer) return 0;
    const Uint64 start = SDL_GetPerformanceCounter();
    int steps = 0;
    auto& waiting = awaitingUpload();
    while (!waiting.empty()) {
        const ImageTexture* t = waiting.front();
        if (!t->aheadPixels_ && t->ahead_ && !decodeFinished(t->ahead_))
            break;  // the oldest is needed soonest
        SDL_Surface* source =
            t->ahead_ || t->aheadPixels_ ? t->uploadSource(g_retainingRenderer) : nullptr;
        if (!source) {  // logged
            t->stopUploading();
            continue;
        }
        OnRenderer& e = t->plannedEntryFor(g_retainingRenderer, source);
        const size_t bytes = t->nextStepBytes(e);
        if (steps > 0 &&
            secondsSince(start) + static_cast<double>(bytes) * g_secondsPerByte > budgetSeconds)
            break;
        const Uint64 stepStart = SDL_GetPerformanceCounter();
        const bool made = t->makeNextBand(e, source);  // a refusal takes it off the list
        learnUploadRate(bytes, secondsSince(stepStart));
        ++steps;
        if (made && e.complete()) t->finishUpload(e);
    }
    return steps;
}

void ImageTexture::waitForDecodesAhead() {
    for (const ImageTexture* t : awaitingUpload()) waitForDecode(t->ahead_);
}

int ImageTexture::liveCount() {
    return static_cast<int>(allTextures().size());
}

}  // namespace engine

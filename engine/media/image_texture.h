// A picture held as decoded pixels, turned into an SDL texture on whichever
// renderer draws it. A picture from a file knows its size from the file's
// header and decodes its pixels only when first drawn or captured, so a
// headless run never decodes what it never draws. In a window, pictures are
// decoded on a worker thread as soon as they are made, at no more than the
// size the screen can show, and handed to the window's renderer a few a frame
// (uploadReady) before they are first drawn; once the renderer holds a
// picture, the decoded copy is let go (a capture decodes it again in full,
// and lets it go again once its own renderer has it).
// There a large picture is held as several textures, each a band of rows,
// because making one big texture takes longer than a frame can spare.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/media/image_decoder.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// One texture holding some of a picture's rows: it draws rows [firstRow,
// endRow) of the `pictureRows` it was made from (the decoded size, which may
// be smaller than pixelHeight), and holds one more row above and below them
// where the picture has one, so that linear filtering at its edges reads
// the same texels a single texture would. Its first row is picture row `top`.
struct TextureBand {
    SDL_Texture* texture = nullptr;
    int firstRow = 0;
    int endRow = 0;
    int top = 0;
    int rows = 0;
    int pictureRows = 0;
};

class ImageTexture : public Texture {
  public:
    // A PNG or JPEG by full path; `name` is what path() reports (the name the
    // game used). Null with a log line when the file is missing or its header
    // is unusable; pixels that fail to decode later are logged then and draw
    // nothing. `drawnLarger` is how many times the screen's own scale the
    // picture is drawn at, at most (a background scaled to cover a screen of
    // another shape): a picture decoded ahead is decoded no smaller than that.
    static ImageTexture* createFromFile(const std::string& fullPath, const std::string& name,
                                        float contentScale, float drawnLarger = 1.0f);
    // Takes ownership of `surface` (converted to RGBA when it is not).
    // Null (the surface freed) when it is null or cannot be converted.
    static ImageTexture* createFromSurface(SDL_Surface* surface, float contentScale,
                                           const std::string& name = {});

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    float contentScale() const override { return contentScale_; }
    // A file the asset build cut to its drawn part (picture_trim.h) keeps the
    // size it was designed at; its pixels hold only that part.
    Size size() const override { return designSize_.width > 0 ? designSize_ : Texture::size(); }
    Rect heldArea() const override { return heldArea_; }
    std::string path() const override { return name_; }
    // Every pixel fully opaque (JPEGs always; PNGs once decoded).
    bool isOpaque() const override;
    // From the cover index (picture_cover.h) for pictures from files.
    const std::vector<PicturePiece>* pieces() const override {
        return pieces_.empty() ? nullptr : &pieces_;
    }

    // The decoded pixels, decoding them now if need be; null when they
    // cannot be decoded (logged once).
    const SDL_Surface* surface() const;
    bool isDecoded() const { return surface_ != nullptr; }
    // The picture on `renderer`, made on first use (every band still missing,
    // at once): one band covering it all, or for a large picture on a
    // retaining renderer that takes bands, several from top to bottom.
    // Empty, with one log line, when the pixels or the renderer refuse it.
    const std::vector<TextureBand>& bandsFor(SDL_Renderer* renderer) const;
    // The single texture for `renderer` (bandsFor); null when refused or held
    // as several bands.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // Whether `renderer` holds the whole picture (every band of it).
    bool hasTextureOn(SDL_Renderer* renderer) const;
    // The texels `renderer` samples the picture from (or will, once it holds
    // it): fewer than its pixelWidth() x pixelHeight() where it was decoded
    // smaller for the screen.
    Size texelsOn(SDL_Renderer* renderer) const;
    // Decoded pictures bigger than this are held as bands on the window's
    // renderer, each no bigger than this.
    static constexpr int kBandBytes = 1 << 20;
    // Textures made so far for `renderer` (tests).
    int texturesMade(SDL_Renderer* renderer) const;
    // The pixel format pictures are held in on `renderer`: BGRA on desktop
    // GL, whose software rasteriser (Mesa's) fills such a texture on its fast
    // path, a quarter quicker than RGBA; RGBA everywhere else (GLES, as in
    // the browser, takes no BGRA; SDL's software renderer blits RGBA as is).
    static uint32_t pixelFormatOn(SDL_Renderer* renderer);

    // A renderer about to be destroyed takes its textures with it; this
    // drops every picture's handle on it. Owners of renderers call it first.
    static void forgetRenderer(SDL_Renderer* renderer);
    // The window's renderer: pictures from files let go of their decoded
    // pixels once it holds them. Null (the default) keeps every decoded copy.
    // With `decodeAhead`, pictures made from now on are decoded on worker
    // threads for it, no finer than the director's screen shows them at
    // scale 1 (its pixels per point). With `inBands` as well, large pictures
    // are held there as bands (an accelerated renderer, where making a big
    // texture takes longer than a frame; SDL's software renderer rounds
    // texture positions to whole texels, so a band's edge could shift a row).
    static void setRetainingRenderer(SDL_Renderer* renderer, bool decodeAhead = false,
                                     bool inBands = false);
    static SDL_Renderer* retainingRenderer();
    // Gives the retaining renderer the pictures decoded ahead so far, oldest
    // first, a whole small picture or one band of a large one at a time,
    // while the step's estimated cost (its bytes at the rate measured so far)
    // fits in what is left of `budgetSeconds`. The first step is always
    // taken, so a long queue moves every frame. Returns the steps taken.
    static int uploadReady(double budgetSeconds);
    // Waits until every picture waiting for the retaining renderer has been
    // decoded, so that what uploadReady takes no longer depends on how fast
    // the worker threads were (tests of the upload order).
    static void waitForDecodesAhead();

    // Whether this stands in for a picture that could not be loaded
    // (picture_placeholder.h).
    bool isPlaceholder() const { return placeholder_; }
    void markPlaceholder() { placeholder_ = true; }

    // The size a width x height picture of `contentScale` is decoded at for
    // a screen of `screenTexelsPerPoint` pixels a point: its size there when
    // that is smaller (by more than a rounding), else 0 x 0 (as it is).
    static Size decodedSize(int width, int height, float contentScale, float screenTexelsPerPoint);
    static constexpr float kLargestShrink = 0.995f;

    // How many live pictures exist (tests of the cache).
    static int liveCount();

    ~ImageTexture() override;

  private:
    ImageTexture() = default;
    struct OnRenderer {
        SDL_Renderer* renderer = nullptr;
        std::vector<TextureBand> bands;
        int planned = 0;               // bands it will have once complete
        int sourceW = 0, sourceH = 0;  // the pixels they are made from
        bool refused = false;          // logged; draws nothing there
        bool complete() const { return planned > 0 && static_cast<int>(bands.size()) == planned; }
        void destroyBands();
    };
    bool decode() const;
    void adopt(SDL_Surface* rgba) const;
    const OnRenderer* findEntry(SDL_Renderer* renderer) const;
    OnRenderer& entryFor(SDL_Renderer* renderer) const;
    // The entry for `renderer` with its bands planned for `source` (begun
    // again if they were begun from other pixels).
    OnRenderer& plannedEntryFor(SDL_Renderer* renderer, const SDL_Surface* source) const;
    // The pixels `renderer`'s textures are made from: for the retaining one,
    // what was decoded ahead (collected now if need be), else the decoded
    // copy. Null (logged once) when there are none.
    SDL_Surface* uploadSource(SDL_Renderer* renderer) const;
    // Makes the next band of `entry` from `source`; false (logged, the
    // entry emptied and marked refused) when the renderer refuses it.
    bool makeNextBand(OnRenderer& entry, SDL_Surface* source) const;
    // Once every band exists: lets go of the pixels it was made from, and of
    // the decoded copy where the window's renderer holds the whole picture.
    void finishUpload(const OnRenderer& entry) const;
    void stopUploading() const;
    size_t nextStepBytes(const OnRenderer& entry) const;

    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float contentScale_ = 1.0f;
    std::string name_;
    std::string fullPath_;  // empty for pictures made at run time
    mutable bool decodeFailed_ = false;
    bool cutShortLogged_ = false;  // named in the log as cut short when made
    mutable bool opaque_ = false;
    mutable bool opacityKnown_ = false;
    bool placeholder_ = false;
    std::vector<PicturePiece> pieces_;
    Size designSize_;  // 0 x 0: the pixels are the whole picture
    Rect heldArea_{0, 0, 1, 1};
    mutable std::vector<OnRenderer> perRenderer_;
    // Pixels on their way for the retaining renderer: decoding, then
    // collected and waiting for the rest of their bands.
    mutable DecodeTicket ahead_;
    mutable SDL_Surface* aheadPixels_ = nullptr;
    int aheadWidth_ = 0, aheadHeight_ = 0;  // the size decoded ahead at; 0 when not
};

}  // namespace engine

// The Canvas on an SDL renderer. Consecutive triangles with the same texture
// and blend mode are gathered and sent in one SDL_RenderGeometry call; a
// change of texture, blend mode or clip, or finish(), sends the batch.
// Geometry far outside the target is cut back, triangles with coordinates
// that are not finite are dropped, and textured triangles too big for SDL's
// software renderer are split, so no value reaches SDL unchecked. A picture
// held as bands (image_texture.h) is drawn band by band, its triangles cut
// at the bands' rows. The cutting is plain geometry, in
// engine/core/triangle_clip.h; this class batches and talks to SDL.
// Draws wholly outside the target are skipped before they get here, by the
// nodes (see Canvas::setVisibleArea).
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/fill_meter.h"
#include "engine/core/geometry.h"
#include "engine/core/triangle_clip.h"
#include "engine/media/image_texture.h"

namespace engine {

class Screen;

class SdlCanvas : public Canvas {
  public:
    // `worldToPixel` maps world points (y up) to the target's pixels (y down).
    SdlCanvas(SDL_Renderer* renderer, const Affine& worldToPixel);
    ~SdlCanvas() override;

    // The mapping the screen uses for a frame.
    static Affine screenMapping(const Screen& screen);
    // A picture of `pixelHeight` pixels drawn at `scale` pixels per point,
    // world (0, 0) at its bottom left.
    static Affine imageMapping(float scale, int pixelHeight);

    void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                       int vertexCount, const uint16_t* indices, int indexCount) override;
    // The clip is converted to whole pixels and intersected with the outer one.
    void pushClip(Rect world) override;
    // Popping with no clip pushed is a misuse (ignored).
    void popClip() override;
    // Not on SDL's software renderer, which rounds each picture to whole
    // texels on its own.
    bool drawsPieces() const override { return !software_; }

    // Sends the pending batch and drops any clips left pushed.
    void finish();

    // SDL_RenderGeometry calls made so far, and triangles sent.
    int geometryCalls() const { return geometryCalls_; }
    int triangles() const { return triangles_; }
    // The pixels sent so far, cut to the target and the clip, by blend mode.
    const FillTally& fill() const { return fill_; }

  private:
    void flush();
    // One SDL_RenderGeometry call with the batch's blend and sampling.
    void send(SDL_Texture* texture, const PixelVertex* vertices, size_t vertexCount,
              const int* indices, size_t indexCount);
    void countFill(const PixelVertex* vertices, const int* indices, size_t indexCount);
    // The batch's part in one band of a picture, into bandVertices_ / bandIndices_.
    void cutToBand(const TextureBand& band);
    void applyClip();
    // The slow path for a draw reaching far past the target: its vertices
    // (already converted, just past the batch) are clipped triangle by triangle.
    // texelSpan: the texture's longer side when SDL draws it in software, else 0.
    void addClipped(int vertexCount, const uint16_t* indices, int indexCount, double texelSpan,
                    const Texture* texture);
    // False: not an upright rectangle, or SDL could not draw it as one.
    bool addClippedRect(const PixelVertex (&quad)[4], float texW, float texH);
    // Cut to the guard box, then split while SDL's software renderer could
    // not draw a piece.
    void addClippedTriangle(const PixelVertex (&triangle)[3], double texelSpan);
    // One triangle into the batch.
    void addPiece(const PixelVertex& p, const PixelVertex& q, const PixelVertex& r);
    // False (and logged once) for coordinates that are not finite, or all
    // of them off the target.
    bool usable(const PixelVertex* vertices, int count);
    // Room for more at the end of the batch; the indices follow usedIndices_.
    PixelVertex* append(int vertexCount, int indexCount);
    // How far geometry may reach past the target before it is cut.
    PixelBox guardBox() const;

    SDL_Renderer* renderer_;
    Affine toPixel_;
    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool batchNearest_ = true;  // every quad of the batch drawn at one texel a pixel
    std::vector<PixelVertex> vertices_;
    std::vector<int> indices_;
    size_t usedVertices_ = 0;
    size_t usedIndices_ = 0;
    std::vector<PixelVertex> scratch_;
    std::vector<std::array<float, 4>> snaps_;
    std::vector<PixelVertex> bandVertices_;
    std::vector<int> bandIndices_;
    float targetW_ = 0, targetH_ = 0;  // the target's pixels
    float guard_ = 0;                  // how far past the target geometry may reach
    bool software_ = false;            // SDL draws in software (screenshots, photos, headless)
    std::vector<SDL_Rect> clips_;
    int geometryCalls_ = 0;
    int triangles_ = 0;
    FillTally fill_;
    bool warnedForeignTexture_ = false;
};

SDL_BlendMode toSdlBlend(BlendMode blend);

}  // namespace engine

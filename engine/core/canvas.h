// The drawing seam between the scene graph and a renderer. Nodes describe
// what to draw as triangles in world points; the SDL media layer draws them,
// tests record them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

// x, y in world points; u, v in 0..1 of the texture; colour multiplies the
// texel (or is the colour itself when untextured).
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class BlendMode { Alpha, Additive, None };

// A rectangle of a picture in texture coordinates; solid when every texel a
// renderer reads for it is fully opaque, so it may be drawn unblended.
struct PicturePiece {
    Rect uv;
    bool solid = false;
};

// A picture a renderer can draw. Its size in points is its pixel size divided
// by its content scale, unless it holds only part of the picture as designed
// (heldArea): then size() is the designed picture's, and the pixels (and every
// texture coordinate a canvas is given) cover the held part alone.
class Texture : public Ref {
  public:
    // The pixels the renderer holds.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Those pixels per point.
    virtual float contentScale() const { return 1.0f; }
    // The file it came from; empty for pictures made at run time.
    virtual std::string path() const { return {}; }
    // True when every texel is fully opaque, so a renderer may draw it
    // without blending when it is not faded.
    virtual bool isOpaque() const { return false; }
    // The parts worth drawing of a picture known to have solid or empty
    // parts, in texture coordinates (v down), none of them empty; null when
    // the picture is drawn whole.
    virtual const std::vector<PicturePiece>* pieces() const { return nullptr; }
    // The size in points of the picture as designed: what sprites are sized,
    // placed and touched by.
    virtual Size size() const;
    // The part of the picture as designed that the pixels hold, in 0..1 of it
    // (v down); the asset build cuts see-through borders away.
    virtual Rect heldArea() const { return Rect{0, 0, 1, 1}; }
    bool holdsWhole() const { return heldArea() == Rect(0, 0, 1, 1); }
};

// The part of `uv` (0..1 of `texture`'s picture as designed, v down) that
// the texture's pixels hold: `share` is where it lies in `uv`, as 0..1 of
// `uv` itself, and `held` the same part in texture coordinates. False when
// none of `uv` is held, so nothing is to be drawn.
bool heldPart(const Texture& texture, Rect uv, Rect& share, Rect& held);

class Canvas {
  public:
    virtual ~Canvas() = default;
    // texture null = plain colour. Indices refer to the vertices given; bad
    // counts or indices are the renderer's to refuse with a log line.
    virtual void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                               int vertexCount, const uint16_t* indices, int indexCount) = 0;
    // Clips are nested; each one intersects the one around it.
    virtual void pushClip(Rect world) = 0;
    virtual void popClip() = 0;

    // The part of the world the target shows. Nodes skip what lies wholly
    // outside it before it reaches drawTriangles. Unbounded until set.
    void setVisibleArea(Rect world) {
        visible_ = world;
        bounded_ = true;
    }
    // False only when the box spanned by the vertices misses the visible area.
    bool mayShow(const Vertex* vertices, int count) const;
    // The visible area; false while unbounded.
    bool visibleArea(Rect& area) const {
        area = visible_;
        return bounded_;
    }
    // Whether pictures with pieces are to be sent piece by piece (solid ones
    // unblended, empty ones left out). A renderer that rounds each picture to
    // whole texels (SDL's software one) says no: its pieces might not meet.
    virtual bool drawsPieces() const { return false; }

  private:
    Rect visible_;
    bool bounded_ = false;
};

// What a node's draw() gets: the canvas, its world transform and its
// displayed opacity and colour (parents' cascade applied).
struct DrawContext {
    Canvas& canvas;
    Affine transform;
    uint8_t opacity = 255;
    Color3 color{};
};

// Two triangles covering `rect` (in the context's node space) in one colour;
// the colour's alpha is multiplied by the context's opacity. Alpha blending
// of a colour that comes out fully opaque is sent as no blending.
void fillRect(const DrawContext& ctx, Rect rect, Color4 color, BlendMode blend = BlendMode::Alpha);

// A quad of a texture region (u, v in 0..1 of the picture as designed) over
// `rect` in node space, tinted by the context's colour and opacity; only the
// held part of it is sent.
void drawTexturedRect(const DrawContext& ctx, const Texture* texture, Rect rect, Rect uv,
                      BlendMode blend = BlendMode::Alpha);

// Keeps every call, for tests and the runner's frame dumps.
class RecordingCanvas : public Canvas {
  public:
    struct Call {
        const Texture* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        int clipDepth;
    };

    void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                       int vertexCount, const uint16_t* indices, int indexCount) override;
    void pushClip(Rect world) override;
    void popClip() override;

    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<Rect>& clips() const { return clips_; }
    void clear() {
        calls_.clear();
        clips_.clear();
    }

  private:
    std::vector<Call> calls_;
    std::vector<Rect> clips_;
    int depth_ = 0;
};

}  // namespace engine

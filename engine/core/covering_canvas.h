// Holds a frame's draws and passes on only those that something opaque drawn
// after them does not hide everywhere: the house under a sub-game's own
// full-screen background, a room's colour behind an opaque wall. An opaque
// draw is one sent unblended (BlendMode::None) as upright rectangles.
// A draw of upright quads that is only partly hidden is cut to what still
// shows, a piece of a quad at a time (the room's colour behind the house's
// solid walls).
// A black veil over the whole target (a fade, a board's dimmer) is not drawn
// either: what lies under it is sent darkened instead. The target starts
// each frame black and blending is linear in the colours, so the picture is
// the same (but for rounding) for one screen less of fill.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/canvas.h"

namespace engine {

class CoveringCanvas : public Canvas {
  public:
    // `target` gets the draws at finish() and must start the frame black;
    // `targetArea` is exactly the part
    // of the world it shows (no margin), `worldPerPixel` the size of one of
    // its pixels in world points. The visible area is the target's.
    CoveringCanvas(Canvas& target, Rect targetArea, float worldPerPixel);
    // The same for a target of `width` x `height` pixels that `worldToPixel`
    // maps the world onto.
    static CoveringCanvas over(Canvas& target, const Affine& worldToPixel, int width, int height);
    ~CoveringCanvas() override;

    void drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                       int vertexCount, const uint16_t* indices, int indexCount) override;
    void pushClip(Rect world) override;
    void popClip() override;
    bool drawsPieces() const override { return target_.drawsPieces(); }

    // Sends every draw nothing hides, in order, with its clips; then starts
    // over empty. Also done on destruction.
    void finish();
    // Draws left out by the last finish(), veils among them.
    int hiddenDraws() const { return hidden_; }

  private:
    struct Op {
        enum class Kind { Draw, Push, Pop } kind;
        const Texture* texture = nullptr;
        BlendMode blend = BlendMode::Alpha;
        size_t firstVertex = 0, firstIndex = 0;
        int vertexCount = 0, indexCount = 0;
        Rect clip;             // Push: the clip asked for; Draw: the clip it is drawn in
        bool clipped = false;  // Draw: under a clip at all
        // Draw: cut to what shows; the pieces are in cutVertices_/cutIndices_.
        bool cut = false;
        size_t cutFirstVertex = 0, cutFirstIndex = 0;
        int cutVertexCount = 0, cutIndexCount = 0;
    };
    // The upright rectangles an opaque draw certainly fills; none when it is
    // not one.
    void coversOf(const Op& op, std::vector<Rect>& out) const;
    Rect boxOf(const Op& op) const;
    // For a plain black quad over the whole target: the share of
    // what is under it that still shows (0..255); else -1.
    int veilKeeps(const Op& op) const;
    // Cuts the quads of a draw that the covers hide in part down to the
    // pieces that still show, when that saves enough to be worth it.
    void cutToWhatShows(Op& op, const Rect& box);
    // Whether `world` lies on a pixel's edge of the target, counted from
    // `origin` (the target's left or bottom); the nearest such edge.
    bool onWholePixels(float world, float origin) const;
    float toWholePixel(float world, float origin) const;

    Canvas& target_;
    Rect area_;
    float slack_;  // a hair of a pixel, below what rounding could show
    float pixel_;
    std::vector<Op> ops_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<Vertex> cutVertices_;
    std::vector<uint16_t> cutIndices_;
    std::vector<Rect> clipStack_;  // the intersected clips, in world points
    std::vector<Rect> covers_;
    std::vector<bool> shown_;
    int hidden_ = 0;
};

// Whether `box` lies inside the union of `covers` (from `first` on); gives up
// (false) once `budget` splits are spent.
bool coveredByRects(const Rect& box, const std::vector<Rect>& covers, size_t first, int& budget);
// Adds to `out` the parts of `box` outside the union of `covers` (from
// `first` on), each cover taken `inset` smaller on the sides that lie inside
// the box, so the parts overlap the covers a little and never leave a seam;
// they do not overlap each other. Once `budget` splits are spent, what is left is added whole.
void uncoveredParts(const Rect& box, const std::vector<Rect>& covers, size_t first, float inset,
                    int& budget, std::vector<Rect>& out);

}  // namespace engine

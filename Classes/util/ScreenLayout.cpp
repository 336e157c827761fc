/*
 * Works out where the design rectangle sits inside the larger area that no-border scaling needs,
 * and positions nodes by it. setupVisibleRect() fills the static sizes and offsets the other calls
 * read, so it has to run before a node is placed. The placing calls position the node where needed
 * and attach a screen rule that repeats the work for a new screen shape. Place and follow rules
 * shift the node by the change in its computed place, which preserves movement made in between.
 */
#include "Classes/util/ScreenLayout.h"

#include <memory>

#include "engine/core/ref.h"
#include "engine/nodes/node.h"

engine::Size ScreenLayout::s_tDesignSize{0, 0};
engine::Size ScreenLayout::s_tFrameSize{0, 0};
float ScreenLayout::s_fRealDesignScale = 1.0f;
engine::Size ScreenLayout::s_tRealDesignSize{0, 0};
engine::Vec2 ScreenLayout::s_tDesignOffset{0, 0};
engine::Vec2 ScreenLayout::s_tTopLeftOffset{0, 0};

// Neither size may have a zero side, as the ratios divide by them. A 2048 x 1152 frame with a 1024
// x 768 design gives sx = 2, sy = 1.5 and r = 1.333: the real design size is 1365.33 x 1024, the
// design offset (170.67, 128) and the top-left offset (170.67, 0).
void ScreenLayout::setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize) {
    s_tDesignSize = designSize;
    s_tFrameSize = frameSize;
    float sx = frameSize.width / designSize.width;
    float sy = frameSize.height / designSize.height;
    float r;
    // A frame wider than the design shows extra room only at the sides, a taller one only above
    // and below, so the top-left offset has one non-zero axis at most, while the design offset
    // grows on both.
    if (sx > sy) {
        r = sx / sy;
        s_tTopLeftOffset = {designSize.width * (r - 1.0f) * 0.5f, 0.0f};
    } else {
        r = sy / sx;
        s_tTopLeftOffset = {0.0f, designSize.height * (r - 1.0f) * 0.5f};
    }
    s_fRealDesignScale = r;
    s_tRealDesignSize = {r * designSize.width, r * designSize.height};
    s_tDesignOffset = {(s_tRealDesignSize.width - designSize.width) * 0.5f,
                       (s_tRealDesignSize.height - designSize.height) * 0.5f};
}

engine::Size ScreenLayout::getDesignSize() {
    return s_tDesignSize;
}

engine::Vec2 ScreenLayout::getDesignCenter() {
    return {s_tDesignSize.width * 0.5f, s_tDesignSize.height * 0.5f};
}

engine::Size ScreenLayout::getFrameSize() {
    return s_tFrameSize;
}
engine::Size ScreenLayout::getRealDesignSize() {
    return s_tRealDesignSize;
}
float ScreenLayout::getRealDesignScale() {
    return s_fRealDesignScale;
}
engine::Vec2 ScreenLayout::getDesignOffset() {
    return s_tDesignOffset;
}

namespace {

// Design (x, y) with its pins, placed again by the offset its place moved.
class PlaceRule : public engine::ScreenRule {
  public:
    PlaceRule(float x, float y, Pin pins, bool toVisibleEdge, engine::Vec2 placed)
        : m_fX(x), m_fY(y), m_ePins(pins), m_bToVisibleEdge(toVisibleEdge), m_tPlaced(placed) {}

    void apply(engine::Node& node) override {
        const engine::Vec2 now =
            ScreenLayout::placedPosition(m_fX, m_fY, m_ePins, m_bToVisibleEdge);
        // If the node was placed at (100, 50), has since moved to (130, 50) and its place is now
        // (140, 60), it lands on (170, 60).
        node.setPosition(node.position() + (now - m_tPlaced));
        m_tPlaced = now;
    }

  private:
    float m_fX;
    float m_fY;
    Pin m_ePins;
    bool m_bToVisibleEdge;
    engine::Vec2 m_tPlaced;
};

// The position is set outright, so the node returns to the centre even if it had moved. The scale
// is multiplied instead, which keeps a flip or an extra zoom: going from 1.333 to 1.0 gives a
// factor of 0.75, and a node at 2.0 becomes 1.5.
class CoverRule : public engine::ScreenRule {
  public:
    explicit CoverRule(float scale) : m_fScale(scale) {}

    void apply(engine::Node& node) override {
        const engine::Vec2 centre = ScreenLayout::getDesignCenter();
        const engine::Vec2 now = ScreenLayout::placedPosition(centre.x, centre.y, Pin::None, false);
        node.setPosition(now);
        const float scale = ScreenLayout::getRealDesignScale();
        m_fFactor = m_fScale > 0 ? scale / m_fScale : 1.0f;
        node.setScale(node.scaleX() * m_fFactor, node.scaleY() * m_fFactor);
        m_fScale = scale;
    }
    float scaleFactor() const override { return m_fFactor; }

  private:
    float m_fScale;
    float m_fFactor = 1.0f;
};

class FollowRule : public engine::ScreenRule {
  public:
    FollowRule(std::function<engine::Vec2(engine::Node&)> where, engine::Vec2 placed)
        : m_fWhere(std::move(where)), m_tPlaced(placed) {}

    void apply(engine::Node& node) override {
        const engine::Vec2 now = m_fWhere(node);
        node.setPosition(node.position() + (now - m_tPlaced));
        m_tPlaced = now;
    }

  private:
    std::function<engine::Vec2(engine::Node&)> m_fWhere;
    engine::Vec2 m_tPlaced;
};

// From the node's parent's points (what its position is measured in) to
// those of the picture's parent. Both are in the same scene and no rule moves
// one against the other, so this is the same before and after a change.
engine::Affine parentToPictureParent(const engine::Node& node, const engine::Node& picture) {
    // The transforms run from the node's parent to the world, then from the world into the
    // picture's parent. Without one of the parents both spaces are treated as the same.
    if (!node.parent() || !picture.parent()) return engine::Affine::identity();
    return node.parent()->worldTransform().concat(picture.parent()->worldTransform().inverse());
}

// Keeps a node over the same spot of a picture that is not its parent. The picture's own rule must
// have run before this one; otherwise its transform still equals the stored one and the node stays
// put.
class PictureRule : public engine::ScreenRule {
  public:
    explicit PictureRule(engine::Node& picture)
        : m_pPicture(&picture), m_tPicture(picture.parentTransform()) {}

    void apply(engine::Node& node) override {
        const engine::Affine between = parentToPictureParent(node, *m_pPicture);
        // The old transform turns the position into a point on the picture, and the new one turns
        // that point back. Under a shared parent, with a picture merely doubled in size, (100, 40)
        // is point (50, 20); at 1.5 times it becomes (75, 30).
        const engine::Vec2 onPicture = m_tPicture.inverse().apply(between.apply(node.position()));
        m_tPicture = m_pPicture->parentTransform();
        node.setPosition(between.inverse().apply(m_tPicture.apply(onPicture)));
    }

  private:
    // A counted reference, so the picture outlives its removal from the scene for as long as this
    // rule exists.
    engine::RefPtr<engine::Node> m_pPicture;
    engine::Affine m_tPicture;  // where the picture lay when the node was last placed
};

}  // namespace

// The picture's transform is recorded here, so give it its final position and scale first; a later
// change of its own would be taken for a screen change.
void ScreenLayout::keepOnPicture(engine::Node* node, engine::Node* picture) {
    if (!node || !picture) return;
    node->setScreenRule(std::make_unique<PictureRule>(*picture));
}

void ScreenLayout::follow(engine::Node* node, std::function<engine::Vec2(engine::Node&)> where) {
    if (!node || !where) return;
    // The function is called at once, so whatever it reads must be ready by now. Its result both
    // places the node and becomes the base for later shifts.
    const engine::Vec2 at = where(*node);
    node->setPosition(at);
    node->setScreenRule(std::make_unique<FollowRule>(std::move(where), at));
}

// The two modes measure pins from different edges. With the offsets (170.67, 128) and (170.67, 0),
// y = 50 pinned to the bottom gives 178 for the visible edge and 50 for the edge of the whole real
// design area. Visible-edge mode ignores a left pin, and top and bottom together cancel out; in
// the other mode top wins over bottom.
engine::Vec2 ScreenLayout::placedPosition(float x, float y, Pin pins, bool toVisibleEdge) {
    float X = x + s_tDesignOffset.x;
    float Y = y + s_tDesignOffset.y;
    if (toVisibleEdge) {
        if (pinned(pins, Pin::Top)) Y += s_tTopLeftOffset.y;
        if (pinned(pins, Pin::Bottom)) Y -= s_tTopLeftOffset.y;
        return {X, Y};
    }
    if (pinned(pins, Pin::Top)) {
        Y += s_tDesignOffset.y;
    } else if (pinned(pins, Pin::Bottom)) {
        Y -= s_tDesignOffset.y;
    }
    if (pinned(pins, Pin::Left)) X -= s_tDesignOffset.x;
    return {X, Y};
}

void ScreenLayout::place(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    const engine::Vec2 at = placedPosition(x, y, pins, false);
    node->setPosition(at);
    // The rule keeps the design coordinates and pins, not just the result, so the place can be
    // computed again from new offsets.
    node->setScreenRule(std::make_unique<PlaceRule>(x, y, pins, false, at));
}

void ScreenLayout::placeToVisibleEdge(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    const engine::Vec2 at = placedPosition(x, y, pins, true);
    node->setPosition(at);
    node->setScreenRule(std::make_unique<PlaceRule>(x, y, pins, true, at));
}

void ScreenLayout::cover(engine::Node* node) {
    if (!node) return;
    const engine::Vec2 centre = getDesignCenter();
    node->setPosition(placedPosition(centre.x, centre.y, Pin::None, false));
    // Replaces whatever scale the node had. A centred 1024 x 768 picture at 1.333 spans the full
    // 1365.33 x 1024 area.
    node->setScale(s_fRealDesignScale);
    node->setScreenRule(std::make_unique<CoverRule>(s_fRealDesignScale));
}

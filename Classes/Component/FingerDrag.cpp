/*
 * Turns touch positions into movement for a dragged piece and remembers which finger holds it. A
 * successful grab() stores the touch's id, holds() and release() compare against it, and -1 means
 * no finger. The position methods only compute; moving the piece is left to the caller.
 */
#include "Classes/Component/FingerDrag.h"

#include "engine/core/touch.h"
#include "engine/nodes/node.h"
#include "engine/nodes/touch_area.h"

using namespace engine;

Vec2 FingerDrag::pointIn(const Node* space, const Touch& touch) {
    return space ? space->toNodeSpace(touch.location()) : touch.location();
}

Vec2 FingerDrag::fingerStep(const Node* space, const Touch& touch) {
    if (!space) return touch.location() - touch.previousLocation();
    // Both ends converted, not the world delta scaled: the space may be
    // rotated or flipped as well as scaled.
    return space->toNodeSpace(touch.location()) - space->toNodeSpace(touch.previousLocation());
}

bool FingerDrag::hits(const Node& piece, const Touch& touch) {
    return touchAreaContains(piece, touch.location());
}

bool FingerDrag::grab(const Touch& touch) {
    // Refuses the holding finger too if it grabs again.
    if (m_iTouchId >= 0) return false;
    m_iTouchId = touch.id();
    return true;
}

bool FingerDrag::holds(const Touch* touch) const {
    return touch && m_iTouchId >= 0 && touch->id() == m_iTouchId;
}

bool FingerDrag::release(const Touch* touch) {
    if (!holds(touch)) return false;
    m_iTouchId = -1;
    return true;
}

Vec2 FingerDrag::candidate(const Node& piece, const Touch& touch) const {
    const Vec2 finger = fingerStep(piece.parent(), touch);
    // With shares {1, 0}, a finger step of (10, 4) moves the piece by (10, 0).
    return piece.position() + Vec2{finger.x * m_tFollow.x, finger.y * m_tFollow.y};
}

Vec2 FingerDrag::travel(const Node& piece, const Touch& touch) const {
    // Measured from where the touch began, so it does not build up rounding from single steps.
    const Node* parent = piece.parent();
    if (!parent) return touch.location() - touch.startLocation();
    return parent->toNodeSpace(touch.location()) - parent->toNodeSpace(touch.startLocation());
}

// The rescue cushion of the car rescue scene: once inflated it sways at the
// foot of the house and the child drags it sideways under the people who
// wait to jump. Every release is reported, so the scene can check who jumps.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

class CushionDelegate {
  public:
    virtual ~CushionDelegate() = default;
    // A finger that held the cushion let go (also when it was cancelled).
    virtual void onCushionTouchEnded() {}
};

class Cushion : public TouchablePiece {
  public:
    // Null when the picture cannot be loaded.
    static Cushion* create(const std::string& imageFile);

    void setDelegate(CushionDelegate* delegate) { m_pDelegate = delegate; }
    // Off now, back on by itself after 1 s; setTouchEnabled(false) meanwhile
    // is for good.
    void tempDisableTouch() { disableTouchFor(1.0f); }

    const char* className() const override { return "Cushion"; }

  private:
    // Off until inflated. Sideways only, one finger; a second finger is kept
    // from the scene below but drags nothing.
    Cushion() : TouchablePiece({.startsEnabled = false, .follow = FingerDrag::kSideways}) {}

    void _touchTaken(engine::Touch& touch) override;
    void _touchDragged(engine::Touch& touch) override;
    void _touchReleased(engine::Touch& touch) override;

    CushionDelegate* m_pDelegate = nullptr;  // not owned
};

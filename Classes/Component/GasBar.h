// The pump handle of the cushion inflation game. The child pushes it down
// and lets it come up again; a push from near the rest to far below it is
// one stroke, reported to the delegate.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

class GasBarDelegate {
  public:
    virtual ~GasBarDelegate() = default;
    // One counted stroke.
    virtual void onGasBarPumped() {}
};

class GasBar : public TouchablePiece {
  public:
    // A stroke starts within this many points of the rest...
    static constexpr float kArmDistance = 20;
    // ...and counts once the handle is pushed further down than this.
    static constexpr float kStrokeDistance = 130;
    // The handle never goes this far below its rest.
    static constexpr float kMaxDistance = 150;

    // Null when the picture cannot be loaded.
    static GasBar* create(const std::string& imageFile);

    void setDelegate(GasBarDelegate* delegate) { m_pDelegate = delegate; }
    bool isArmed() const { return m_bArmed; }
    // Whether a finger has ever taken the handle; the layer's hint, which
    // starts a moment after the layer opens, must not start after that.
    bool hasBeenTouched() const { return m_bTouched; }

    const char* className() const override { return "GasBar"; }

  private:
    // Up and down only, one finger; a second finger that lands on it is
    // kept from the scene below but moves nothing: two fingers pushing at
    // once would double the handle's travel.
    GasBar() : TouchablePiece({.follow = FingerDrag::kUpDown}) {}

    void _touchTaken(engine::Touch& touch) override;
    void _touchMissed() override;
    void _touchDragged(engine::Touch& touch) override;
    void _touchReleased(engine::Touch& touch) override;
    // The handle stays where it was; the next touch puts it back.
    void _touchCancelled(engine::Touch& /*touch*/) override {}

    bool m_bArmed = false;
    GasBarDelegate* m_pDelegate = nullptr;  // not owned
    bool m_bTouched = false;
};

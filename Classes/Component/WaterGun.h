// A tool the child drags over the burning room: the powder extinguisher or
// the fire hose. While held it sprays and plays its loop; after every
// accepted drag step it reports the world rect its spray covers. It glides
// back to where it rests when let go.
#pragma once

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

namespace engine {
class ColorLayer;
class ParticleSystem;
}  // namespace engine

// Held as an int, so an unknown type is a value create() can refuse.
enum WaterGunType : int {
    kWaterGunExtinguisher = 0,  // purple fires
    kWaterGunHose = 1,          // red fires
};

class WaterGun;

class WaterGunDelegate {
  public:
    virtual ~WaterGunDelegate() = default;
    // `rect`: the spray's world rect after the step (100 x 100 points).
    virtual void onWaterGunMoved(WaterGun* /*gun*/, const engine::Rect& /*rect*/) {}
    virtual void onWaterGunMoveEnded(WaterGun* /*gun*/) {}
};

class WaterGun : public TouchablePiece {
  public:
    // Null when the type's picture cannot be loaded (or the type is unknown).
    // A particle file that cannot be loaded only loses the spray's look.
    static WaterGun* create(WaterGunType type);
    // The type's picture, particles and spray rect.
    bool init() override;

    void setDelegate(WaterGunDelegate* delegate) { m_pDelegate = delegate; }
    WaterGunType getType() const { return m_eType; }

    // The hint bubble, once in the tool's life however often it is asked.
    void showHint();
    void hideHint();

    // The spray's world rect as reported to the delegate.
    engine::Rect getSprayRect() const;
    // Held and spraying.
    bool isSpraying() const;

    void exit() override;
    const char* className() const override { return "WaterGun"; }

    static constexpr int kHintTag = 100;

  private:
    // Off until the room is ready. The one finger that holds the tool; a
    // second finger on it is refused so two hands cannot fight over it (and
    // one letting go ends the spray).
    explicit WaterGun(WaterGunType type)
        : TouchablePiece({.startsEnabled = false}), m_eType(type) {}
    void _startSpray();
    void _stopSpray();
    bool _insideDragBounds(engine::Vec2 p) const;
    void _touchTaken(engine::Touch& touch) override;
    bool _touchAnotherFinger(engine::Touch& /*touch*/) override { return false; }
    void _touchDragged(engine::Touch& touch) override;
    void _touchReleased(engine::Touch& touch) override;

    engine::ColorLayer* m_pSprayRectLayer = nullptr;  // child
    WaterGunDelegate* m_pDelegate = nullptr;
    WaterGunType m_eType;
    engine::ParticleSystem* m_pParticle = nullptr;        // child
    engine::ParticleSystem* m_pSecondParticle = nullptr;  // child, hose only
    bool m_bHintPending = true;
};

// A round control the child turns with a finger (the plane rescue's rudder).
// It follows the finger, springs back upright when let go, ratchets now and
// then while turning and reports every turn with its direction.
#pragma once

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

#include <string>

// Direction of one turn of the wheel.
enum WheelRotateDirection {
    // Turned the other way, or not at all.
    kWheelRotateAnticlockwise = 0,
    // Turned clockwise on screen (the rotation grew).
    kWheelRotateClockwise = 1,
};

class WheelSpriteDelegate {
  public:
    virtual ~WheelSpriteDelegate() = default;
    // `rotation`: the wheel's rotation after the turn, degrees.
    virtual void onWheelRotated(WheelRotateDirection /*direction*/, float /*rotation*/) {}
};

class WheelSprite : public TouchablePiece {
  public:
    // Milliseconds of turning between two ratchet sounds.
    static constexpr float kRatchetInterval = 3000.0f;

    // Null, with a log line naming the file, when the picture cannot be loaded.
    static WheelSprite* create(const std::string& fileName);
    bool init(const std::string& fileName);

    // Degrees. The owner sets both before the wheel can be touched.
    virtual float getMaxWorkingAngle() const { return m_fMaxWorkingAngle; }
    virtual void setMaxWorkingAngle(float angle) { m_fMaxWorkingAngle = angle; }
    virtual float getMinWorkingAngle() const { return m_fMinWorkingAngle; }
    virtual void setMinWorkingAngle(float angle) { m_fMinWorkingAngle = angle; }

    void setDelegate(WheelSpriteDelegate* delegate) { m_pDelegate = delegate; }

    // Turns by `angle` degrees (positive: clockwise), ratchets when due and
    // reports the turn.
    void rotateWheel(float angle);

    // The anchor is the pivot turns are measured about.
    void setAnchorPoint(engine::Vec2 point);
    void setAnchor(engine::Vec2 point) { setAnchorPoint(point); }
    engine::Vec2 getCenter() const { return m_tCenter; }

    // The signed turn, in degrees, of a finger going from `earlier` to
    // `later` (world points) about the wheel's pivot; positive is clockwise
    // on screen. 0 when either point sits on the pivot itself.
    float measureTurn(engine::Vec2 earlier, engine::Vec2 later) const;

    // Registers and measures the pivot again.
    void enter() override;
    const char* className() const override { return "WheelSprite"; }

    // Forgets the time of the last turn, as at program start (tests start
    // from a fresh launch this way).
    static void resetLastTurnTime() { s_fPreTime = 0; }

  private:
    // On from the start; every finger on it turns it, until it lifts.
    WheelSprite()
        : TouchablePiece({.priority = TouchPriorities::kRudder, .fingers = Fingers::Every}) {}

    void _touchTaken(engine::Touch& touch) override;
    void _touchDragged(engine::Touch& touch) override;
    void _touchReleased(engine::Touch& touch) override;
    void _applyTurn(float turn);
    void _updateCenter();

    float m_fMaxWorkingAngle = 0;
    float m_fMinWorkingAngle = 0;
    engine::Vec2 m_tCenter;
    WheelSpriteDelegate* m_pDelegate = nullptr;
    float m_fElapsed = 0;  // ms gathered since the ratchet last played

    // Shared by every wheel: the wall-clock time of the previous turn, ms.
    static float s_fPreTime;
};

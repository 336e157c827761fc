// The fire truck's extendable ladder. It lies on the ladder bed; once the bed
// stands upright a tap slides the ladder out along its length, the next tap
// brings it back.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

class Ladder : public TouchablePiece {
  public:
    // How far the ladder slides out, as a share of its own length.
    static constexpr float kExtendShare = 0.7f;
    // Seconds for one slide out or back.
    static constexpr float kSlideSeconds = 1.0f;

    // Null, with a log line naming the file, when the picture cannot be loaded.
    static Ladder* create(const std::string& imageFile);

    // True once a tap has sent it out (also while it is still sliding).
    bool isExtended() const { return m_bExtended; }
    // The rescue is over: no more taps, and back home if it is out.
    void workDone();

    const char* className() const override { return "Ladder"; }

  private:
    // Off until the bed stands upright; every tap counts, whatever finger.
    Ladder() : TouchablePiece({.startsEnabled = false, .fingers = Fingers::Every}) {}

    void _touchTaken(engine::Touch& touch) override;

    bool m_bExtended = false;
};

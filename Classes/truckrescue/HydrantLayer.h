// The hydrant game laid over the car rescue scene: the child drags the hose
// onto the hydrant, then opens the valve with four rightward swipes; the hose
// fills in two steps, sparkles, and the game slides away upwards.
#pragma once

#include "Classes/Component/WaterBar.h"
#include "Classes/Component/WaterPipe.h"
#include "Classes/frame/SubGameLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class HydrantLayerDelegate {
  public:
    virtual ~HydrantLayerDelegate() = default;
    // The valve is open; the layer is leaving.
    virtual void onHydrantGameOver() {}
};

class HydrantLayer : public SubGameLayer, public WaterPipeDelegate, public WaterBarDelegate {
  public:
    // Turns that change the hose's picture; the last one finishes.
    static constexpr int kHalfFullTurns = 2;
    static constexpr int kFullTurns = 4;
    // The valve's breathing pulse.
    static constexpr int kPulseTag = 79971;

    static HydrantLayer* create();
    // Not used by the game: the car rescue scene adds the layer itself.
    static engine::Scene* scene();

    bool init() override;

    void setDelegate(HydrantLayerDelegate* delegate) { m_pDelegate = delegate; }
    void onWaterPipeFinished() override;
    void onWaterBarTurned() override;

    int getTurnCount() const { return m_iTurnCount; }
    WaterPipe* getWaterPipe() const { return m_pWaterPipe; }
    WaterBar* getWaterBar() const { return m_pWaterBar; }

    const char* className() const override { return "HydrantLayer"; }
    // The hose and the hydrant keep to the screen's right edge.
    void screenChanged() override;

  private:
    bool _initUI();
    void _startUIAnimation();
    void _showHintTapWaterBar();
    void _reportOver() override;

    WaterPipe* m_pWaterPipe = nullptr;            // in the design frame over the background
    engine::Sprite* m_pHydrant = nullptr;         // in the design frame too
    float m_fSideReach = 0;                       // the right edge they were placed for
    WaterBar* m_pWaterBar = nullptr;              // child of the hydrant
    HydrantLayerDelegate* m_pDelegate = nullptr;  // not owned
    int m_iTurnCount = 0;
};

// The cushion inflation game laid over the car rescue scene: the child pumps
// the handle; every stroke hisses, the cushion grows in two steps, and after
// the fourth stroke it sparkles and the game slides away upwards.
#pragma once

#include "Classes/Component/GasBar.h"
#include "Classes/frame/SubGameLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class AddGasLayerDelegate {
  public:
    virtual ~AddGasLayerDelegate() = default;
    // The cushion is full; the layer is leaving.
    virtual void onAddGasGameOver() {}
};

class AddGasLayer : public SubGameLayer, public GasBarDelegate {
  public:
    // Strokes that change the cushion's picture; the last one finishes.
    static constexpr int kHalfFullStrokes = 2;
    static constexpr int kFullStrokes = 4;

    static AddGasLayer* create();
    // Not used by the game: the car rescue scene adds the layer itself.
    static engine::Scene* scene();

    bool init() override;
    void enterTransitionFinished() override;

    void setDelegate(AddGasLayerDelegate* delegate) { m_pDelegate = delegate; }
    void onGasBarPumped() override;

    int getStrokeCount() const { return m_iStrokeCount; }
    GasBar* getGasBar() const { return m_pGasBar; }
    engine::Sprite* getCushionPicture() const { return m_pCushion; }

    const char* className() const override { return "AddGasLayer"; }

  private:
    bool _initUI();
    void _startUIAnimation();
    void _showHint(float dt);
    void _reportOver() override;

    AddGasLayerDelegate* m_pDelegate = nullptr;  // not owned
    GasBar* m_pGasBar = nullptr;                 // child of the pump body
    engine::Sprite* m_pCushion = nullptr;        // child of the pump body
    int m_iStrokeCount = 0;
};

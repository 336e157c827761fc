// The mission alarm: the bell rings, a light ray sweeps, then a target hops
// over four places of the town and settles on the car mission (a place on
// the ground) or the plane mission (a place in the sky). Tapping it accepts.
#pragma once

#include "Classes/app/Choices.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class GameSelectLayer : public GameLayerBase, public ButtonsDelegate, public AlertDelegate {
  public:
    static engine::Scene* scene();
    static GameSelectLayer* create();

    bool init() override;
    void enterTransitionFinished() override;
    void exit() override;

    void onButtonClicked(engine::Node* node) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;

    const char* className() const override { return "GameSelectLayer"; }

    // Target tags: 100 until a mission is shown, then the mission itself.
    static constexpr int kTagUndecided = 100;
    static constexpr int kTagBreathing = 79971;
    static constexpr int kTagHops = 79972;

  private:
    void _initUI();
    void _startAnimation(float dt);
    void _animationDone(float dt);
    void _lightDone();
    void _showNextGameItem(float dt);
    void _randomCheckAnimation();
    void _randomCheckDone();
    // A point of the background picture, in this layer's space.
    engine::Vec2 _onPicture(engine::Vec2 point) const;
    // Where hop `hop` (0 to 3) ends; -1 is where the target starts, the
    // middle of the picture.
    engine::Vec2 _hopPoint(int hop) const;
    void _runHops();
    void _scaleDone();
    void _nextScene();
    void _onItemSelected(engine::Ref* sender);
    void _startBreathing();

    ButtonsLayer* m_pButtonsLayer = nullptr;
    engine::MenuItemImage* m_pTarget = nullptr;
    engine::Sprite* m_pBell = nullptr;
    engine::Sprite* m_pRay = nullptr;
    Mission m_eChosenMission = Mission::Car;
    int m_iHopOrder[4] = {0, 1, 2, 3};  // indices into the picture's check points
    // Set by the first accepted tap. The target keeps its mission tag while
    // the big fire rises, so without this every further tap would start
    // another fire and another scene change.
    bool m_bAccepted = false;
};

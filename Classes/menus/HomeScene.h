// The title screen: a big play button pops up in the middle, the sound switch
// and more games bounce into the bottom corners. Play starts the alarm; the
// back key asks whether to quit.
#pragma once

#include "Classes/frame/GameLayerBase.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Scene;
}  // namespace engine

class HomeScene : public GameLayerBase {
  public:
    static engine::Scene* scene();
    static HomeScene* create();

    bool init() override;
    void enter() override;
    void enterTransitionFinished() override;
    void exit() override;

    // Asks whether to quit instead of starting over.
    void onBackKeyPressed() override;
    void onNegativeClick(void* data) override;
    void onPositiveClick(void* data) override;

    void switchSoundOn();
    void onMenuButtonClicked(engine::Ref* sender);

    const char* className() const override { return "HomeScene"; }
    void screenChanged() override;

  private:
    void _startPlayAnimation();
    static engine::Vec2 _soundButtonTrip();
    static engine::Vec2 _moreGamesButtonTrip();
    void _animationCallback(engine::Node* node);

    engine::MenuItemImage* m_pSoundButton = nullptr;
    engine::MenuItemImage* m_pMoreGamesButton = nullptr;
    engine::MenuItemImage* m_pPrivacyButton = nullptr;
    engine::MenuItemImage* m_pPlayButton = nullptr;
    engine::Menu* m_pMainMenu = nullptr;
    int m_iAnimationCount = 0;
    float m_fSoundTripX = 0;  // the trips sideways as they were worked out last
    float m_fMoreGamesTripX = 0;
    // Play changes the scene once; the fade takes 0.75 s and a child taps
    // again meanwhile.
    bool m_bPlayPressed = false;
};

// The last sub-game of the car rescue: the view zooms into a burning room,
// a hose and a powder extinguisher stand ready, and fires of two colours
// keep appearing. Each colour goes out only under its own tool. Seven fires
// out stop new ones and freeze the rest; with every fire out the room
// reports a win. A fire that reaches full size loses the room to a big
// fire, and the game-over board offers another go or reports the loss. The
// room does not leave the scene as the pump and the hydrant do: its report
// ends the mission (the car rescue goes on to the dress-up scene).
#pragma once

#include "Classes/Component/Fire.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/WaterGun.h"
#include "Classes/frame/GameLayerBase.h"
#include "Classes/truckrescue/ReadyGoLayer.h"
#include "engine/core/ref.h"

namespace engine {
class Scene;
}

class PutDownFireLayerDelegate {
  public:
    virtual ~PutDownFireLayerDelegate() = default;
    // The room is over, once: every fire out (`won`), or lost and the board
    // answered with "no".
    virtual void onPutDownFireGameOver(bool /*won*/) {}
};

class PutDownFireLayer : public GameLayerBase,
                         public WaterGunDelegate,
                         public FireDelegate,
                         public GameOverBoardDelegate,
                         public ReadyGoLayerDelegate {
  public:
    static PutDownFireLayer* create();
    // The game adds the layer over the car rescue; a scene of its own is for
    // trying it alone, and it ends as the mission does, in the dress-up.
    static engine::Scene* scene();
    bool init() override;

    void setDelegate(PutDownFireLayerDelegate* delegate) { m_pDelegate = delegate; }

    void onWaterGunMoved(WaterGun* gun, const engine::Rect& rect) override;
    void onWaterGunMoveEnded(WaterGun* gun) override;
    void onFirePutDown() override;
    void onFireOutOfControl() override;
    void onGameOverBoardClicked(int tag) override;
    void onReadyGo() override;

    void enterTransitionFinished() override;
    void exit() override;
    const char* className() const override { return "PutDownFireLayer"; }

    // Read-only views for tests.
    int getFireCount() const { return m_iFireCount; }
    const engine::RefVector<Fire>& getFires() const { return m_pFires; }
    WaterGun* getHose() const { return m_pHose; }
    WaterGun* getExtinguisher() const { return m_pExtinguisher; }

    static constexpr int kFiresToClear = 7;
    static constexpr int kBigFireTag = 9999;

  private:
    // Where an attempt stands; guards the reports that must come once.
    // Over: won, or lost and let go; the delegate has been or is about to be
    // told, and nothing changes any more.
    enum class Phase { Intro, Playing, Clearing, Lost, Over };

    void _initFireTool();
    void _initFire();
    void _startUIAnimation();
    // "Ready", "go", then play (at once when the words cannot be shown).
    void _countIn();
    void _startGame();
    void _createFire(float dt);
    void _checkFire(const engine::Rect& rect, WaterGun* gun);
    void _gameOverFire();
    void _showGameOverBoard();
    void _restartGame();
    void _gameWon(float dt);
    void _reportOver(bool won);
    Fire* _addFire(FireColor color, float lowestY);
    void screenChanged() override;

    PutDownFireLayerDelegate* m_pDelegate = nullptr;  // not owned
    WaterGun* m_pHose = nullptr;                      // child
    WaterGun* m_pExtinguisher = nullptr;              // child
    engine::RefVector<Fire> m_pFires;
    int m_iFireCount = 0;
    Phase m_ePhase = Phase::Intro;
    float m_fRoomScale = 1.0f;  // the room picture's scale once zoomed out
    float m_fOffsetY = 0;       // the design offset's y the fires were placed for
};

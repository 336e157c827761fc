// The board of a lost round: the screen dims, the board drops in from above
// with a yes and a no button, and until one is pressed nothing underneath
// takes a touch. It reports the button's tag and removes itself. Each way of
// losing has its own picture, so the child sees what happened.
#pragma once

#include <string>

#include "engine/nodes/layer.h"

namespace engine {
class Menu;
class Ref;
class Sprite;
}  // namespace engine

class GameOverBoardDelegate {
  public:
    virtual ~GameOverBoardDelegate() = default;
    // 100 = yes (try again), 101 = no.
    virtual void onGameOverBoardClicked(int /*tag*/) {}
};

class GameOverBoard : public engine::Layer {
  public:
    static constexpr int kYesTag = 100;
    static constexpr int kNoTag = 101;

    // The pictures of the endings: the drive's time ran out, the plane
    // crashed, the fire got too big for the room.
    static constexpr const char* kTimeUpPicture = "UI/gameover_bg.png";
    static constexpr const char* kCrashPicture = "UI/gameover_crash.png";
    static constexpr const char* kFireLostPicture = "UI/gameover_fire.png";

    // A picture that cannot be loaded falls back to the time-up board, then
    // to a plain one.
    static GameOverBoard* create(const char* picture = kTimeUpPicture);
    bool init() override;
    void initUI();

    void setDelegate(GameOverBoardDelegate* delegate) { m_pDelegate = delegate; }
    // Adds the board to `node`; a board already shown somewhere stays there.
    void showInNode(engine::Node* node, int zOrder = 3);
    void disappear();
    void enableTouch();

    // Every touch that its buttons leave is kept from what lies below.
    bool touchBegan(engine::Touch* touch) override;

    engine::Node* getContainer() const { return m_pContainer; }
    engine::Sprite* getBoard() const { return m_pBoard; }

    void enter() override;
    const char* className() const override { return "GameOverBoard"; }

  private:
    GameOverBoard() = default;
    void _onItemClicked(engine::Ref* item);
    engine::Sprite* _makeBoard(const char* picture);

    GameOverBoardDelegate* m_pDelegate = nullptr;
    engine::Layer* m_pContainer = nullptr;  // child
    engine::Sprite* m_pBoard = nullptr;     // child of the container
    engine::Menu* m_pMenu = nullptr;        // child of the board
    bool m_bAnswered = false;
    std::string m_sPicture = kTimeUpPicture;
};

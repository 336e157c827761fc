// The "time is up" board: the screen dims, the board drops in from above with
// a yes and a no button, and until one is pressed nothing underneath takes a
// touch. It reports the button's tag and removes itself.
#pragma once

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
    virtual void didClickItem(int /*tag*/) {}
};

class GameOverBoard : public engine::Layer {
public:
    static constexpr int kYesTag = 100;
    static constexpr int kNoTag = 101;
    static constexpr int kTouchPriority = -126;
    static constexpr int kButtonsTouchPriority = -127;

    static GameOverBoard* createone();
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
    void onItemClicked(engine::Ref* item);

    GameOverBoardDelegate* m_pDelegate = nullptr;
    engine::Layer* m_pContainer = nullptr;  // child
    engine::Sprite* m_pBoard = nullptr;     // child of the container
    engine::Menu* m_pMenu = nullptr;        // child of the board
    bool m_bAnswered = false;
};

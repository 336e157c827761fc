#include "Classes/Component/GameOverBoard.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/frame/TouchPriorities.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/touch.h"
#include "engine/media/picture_placeholder.h"
#include "engine/media/sprite.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/menu_item.h"

using namespace engine;

namespace {

// The board swallows every touch, so a button without its picture must still
// be there to press, or the child would be stuck behind the board.
MenuItemImage* buttonOrPlain(const char* file) {
    if (MenuItemImage* item = NodeHelper::menuItemSprite(file)) return item;
    logWarning("GameOverBoard: %s missing, using a plain button", file);
    return MenuItemImage::create(ColorLayer::create(Color4{200, 200, 200, 255}, 120, 120));
}

}  // namespace

GameOverBoard* GameOverBoard::create(const char* picture) {
    GameOverBoard* board = initOrRelease("GameOverBoard::create", new GameOverBoard());
    if (board) {
        board->m_sPicture = picture ? picture : kTimeUpPicture;
        board->initUI();
    }
    return board;
}

Sprite* GameOverBoard::_makeBoard(const char* picture) {
    Sprite* board = Sprite::create(picture);
    // The general board says more than a grey panel would.
    if (board && !isPlaceholderPicture(board->texture())) return board;
    if (std::string(picture) != kTimeUpPicture) {
        logWarning("GameOverBoard: %s missing, showing %s", picture, kTimeUpPicture);
        // Itself a placeholder of the board's size when it is gone too.
        if (Sprite* general = Sprite::create(kTimeUpPicture)) return general;
    }
    if (board) return board;
    logWarning("GameOverBoard: %s missing, the buttons float alone", kTimeUpPicture);
    Sprite* bare = Sprite::create();
    bare->setContentSize(Size{560, 420});
    return bare;
}

bool GameOverBoard::init() {
    if (!Layer::init()) return false;
    setTouchPriority(TouchPriorities::kLostBoard);
    setSwallowsTouches(true);
    return true;
}

void GameOverBoard::initUI() {
    if (m_pContainer) return;
    if (ColorLayer* dim = ColorLayer::create(Color4{0, 0, 0, 0})) {
        addChild(dim);
        dim->runAction(FadeTo::create(0.35f, 100));
    }

    m_pContainer = Layer::create();
    addChild(m_pContainer, 1);

    m_pBoard = _makeBoard(m_sPicture.c_str());
    const Vec2 centre = ScreenLayout::getDesignCenter();
    ScreenLayout::place(m_pBoard, centre.x, centre.y);
    m_pBoard->setMustBeSeen();
    m_pContainer->addChild(m_pBoard);

    MenuItemImage* yes = buttonOrPlain("UI/yes.png");
    MenuItemImage* no = buttonOrPlain("UI/no.png");
    yes->setPosition(179, 95);
    yes->setTag(kYesTag);
    yes->setCallback(this, &GameOverBoard::_onItemClicked);
    no->setPosition(381, 95);
    no->setTag(kNoTag);
    no->setCallback(this, &GameOverBoard::_onItemClicked);
    m_pMenu = Menu::create({yes, no});
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(TouchPriorities::kLostBoardButtons);
    m_pBoard->addChild(m_pMenu);

    const float H = contentSize().height;
    m_pContainer->setPosition(0, H);
    m_pContainer->runAction(Sequence::create({
        Delay::create(0.15f),
        EaseBounceOut::create(MoveTo::create(0.75f, Vec2{0, 0})),
    }));
}

void GameOverBoard::showInNode(Node* node, int zOrder) {
    if (!node || parent()) return;
    node->addChild(this, zOrder);
}

void GameOverBoard::enter() {
    Layer::enter();
    enableTouch();
}

void GameOverBoard::enableTouch() {
    setTouchEnabled(true);
}

bool GameOverBoard::touchBegan(Touch*) {
    return true;
}

void GameOverBoard::disappear() {
    if (m_pMenu) m_pMenu->setEnabled(false);
    removeFromParent();
}

void GameOverBoard::_onItemClicked(Ref* item) {
    // A second finger lifted over the other button in the same frame must
    // not give a second answer.
    if (m_bAnswered) return;
    m_bAnswered = true;
    auto* node = static_cast<Node*>(item);
    // Keep the board alive through the answer even if the owner drops it.
    retain();
    if (m_pDelegate && node) m_pDelegate->onGameOverBoardClicked(node->tag());
    disappear();
    release();
}

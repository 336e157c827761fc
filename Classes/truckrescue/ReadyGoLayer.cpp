/*
 * Runs the count-in on one sprite through two action sequences that hand over to each other.
 * start() plays the first word and ends in _go(), which swaps the texture and plays the second,
 * ending in _callDelegate(). These steps use the sprite unchecked, so init() must have succeeded.
 * Between enter() and exit(), the PauseGame and ResumeGame notifications hold and release the
 * sprite's actions, and the whole count with them.
 */
#include "Classes/truckrescue/ReadyGoLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/sprite.h"

using namespace engine;

ReadyGoLayer* ReadyGoLayer::create() {
    return initOrRelease("ReadyGoLayer::create", new ReadyGoLayer());
}

bool ReadyGoLayer::init() {
    if (!Layer::init()) return false;
    // Over the visible area, which need not start at the world's origin
    // and moves when the screen turns.
    ColorLayer* dim = ColorLayer::create(Color4{0, 0, 0, 100});
    if (dim) {
        ScreenLayout::follow(dim, [](Node&) { return Director::shared().visibleOrigin(); });
        addChild(dim);
    }
    m_pWord = Sprite::create("UI/ready.png");
    if (!m_pWord) {
        // Without the word the count-in still has to end, or play never starts.
        logWarning("ReadyGoLayer: UI/ready.png missing, counting in without the word");
        m_pWord = Sprite::create();
    }
    // With no height the word stays invisible through the first delay; ScaleTo then brings both
    // axes to 1, from 100 across and 0 up.
    m_pWord->setScale(100, 0);
    const Vec2 centre = ScreenLayout::getDesignCenter();
    ScreenLayout::place(m_pWord, centre.x, centre.y);
    addChild(m_pWord);
    return true;
}

void ReadyGoLayer::showInNode(Node* node, int zOrder) {
    if (!node || parent()) return;
    node->addChild(this, zOrder);
}

void ReadyGoLayer::start() {
    // This half takes 1.25 + 0.35 + 0.75 = 2.35 s and _go() adds 0.35 + 0.75 = 1.10 s.
    m_pWord->runAction(Sequence::create({
        Delay::create(1.25f),
        ScaleTo::create(0.35f, 1.0f),
        Delay::create(0.75f),
        CallFunction::create(this, &ReadyGoLayer::_go),
    }));
}

void ReadyGoLayer::_go() {
    m_pWord->setScale(100, 0);
    if (!m_pWord->setTexture("UI/go.png")) logWarning("ReadyGoLayer: UI/go.png missing");
    m_pWord->runAction(Sequence::create({
        ScaleTo::create(0.35f, 1.0f),
        Delay::create(0.75f),
        CallFunction::create(this, &ReadyGoLayer::_callDelegate),
    }));
}

void ReadyGoLayer::_callDelegate() {
    if (m_pDelegate) m_pDelegate->onReadyGo();
    // Removal may drop the last reference to the layer, so it comes last and no member is used
    // after it.
    removeFromParent();
}

void ReadyGoLayer::enter() {
    Layer::enter();
    auto& center = NotificationCenter::shared();
    center.addObserver(this, "PauseGame", [this](Ref*) { m_pWord->pauseTimersAndActions(); });
    center.addObserver(this, "ResumeGame", [this](Ref*) { m_pWord->resumeTimersAndActions(); });
}

void ReadyGoLayer::exit() {
    auto& center = NotificationCenter::shared();
    center.removeObserver(this, "PauseGame");
    center.removeObserver(this, "ResumeGame");
    Layer::exit();
}

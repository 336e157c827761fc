/*
 * Drags an item after one finger, with sounds and an optional second picture. m_tDrag gates every
 * phase: a touch that does not hold the item goes no further, not even to the listeners. Release,
 * cancel, app focus changes and leaving the stage all end in _touchEnded, which silences whatever
 * the drag started.
 */
#include "Classes/Component/MovableItem.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/audio_engine.h"

using namespace engine;

MovableItem* MovableItem::create(const std::string& file) {
    return initOrRelease("MovableItem::create", new MovableItem(), file);
}

bool MovableItem::init(const std::string& file) {
    if (initWithFile(file)) return true;
    logWarning("MovableItem::create: %s could not be loaded", file.c_str());
    return false;
}

bool MovableItem::initWithFile(const std::string& file) {
    if (!Sprite::init() || !setTexture(file)) return false;
    m_sStillImage = file;
    // Both names start equal, so changeToMoving swaps the texture only after setMovingImage has
    // named another file.
    m_sMovingImage = file;
    m_iState = kStill;
    _fitMoveRect();
    return true;
}

void MovableItem::_fitMoveRect() {
    Director& director = Director::shared();
    const Size frame = ScreenLayout::getFrameSize();
    const Screen& screen = director.screen();
    // Dividing by the screen scale turns frame units into the scene's: a frame 2048 wide at scale
    // 2 gives a width of 1024.
    m_tMoveRect = Rect{director.visibleOrigin(),
                       Size{frame.width / screen.scaleX(), frame.height / screen.scaleY()}};
}

void MovableItem::screenChanged() {
    _fitMoveRect();
}

void MovableItem::changeToMoving() {
    if (m_iState == kMoving) return;
    m_iState = kMoving;
    if (m_sMovingImage != m_sStillImage) setTexture(m_sMovingImage);
}

bool MovableItem::touchBegan(Touch* touch) {
    // Asked before the base class, so that listeners never hear of a second finger.
    if (m_tDrag.isHeld()) return false;
    if (!ItemBase::touchBegan(touch)) return false;
    m_tDrag.grab(*touch);
    if (!m_sSelectSound.empty())
        m_uSelectSoundId = AudioEngine::shared().playEffect(m_sSelectSound, false);
    changeToMoving();
    return true;
}

void MovableItem::touchMoved(Touch* touch) {
    if (!m_tDrag.holds(touch)) return;
    // When touch is switched off in mid-drag, the item stays where it is and falls silent.
    if (!getTouchable()) {
        _touchEnded();
        return;
    }
    // Starts with the first move, not the grab. The kept id stops later moves from starting it
    // again.
    if (m_uMovingSoundId == 0 && !m_sMovingSound.empty())
        m_uMovingSoundId = AudioEngine::shared().playEffect(m_sMovingSound, m_bMovingSoundLoops);
    // Listeners hear of the move before the position changes, and even when the step is refused
    // below.
    ItemBase::touchMoved(touch);

    const Vec2 delta = touch->location() - touch->previousLocation();
    const Size s = contentSize();
    // Tests where the centre would land: from x 1000 a step of 30 gives 1030, which a rect ending
    // at 1024 refuses.
    const Vec2 centre = toWorldSpace(Vec2{s.width * 0.5f, s.height * 0.5f}) + delta;
    if (!m_tMoveRect.contains(centre)) {
        logDebug("out of movable range");
        return;
    }
    setPosition(m_tDrag.candidate(*this, *touch));
}

void MovableItem::touchEnded(Touch* touch) {
    if (!m_tDrag.release(touch)) return;
    if (getTouchable()) ItemBase::touchEnded(touch);
    _touchEnded();
}

void MovableItem::touchCancelled(Touch* touch) {
    if (!m_tDrag.release(touch)) return;
    ItemBase::touchCancelled(touch);
    _touchEnded();
}

void MovableItem::_touchEnded() {
    logDebug("MovableItem::_stopSoundEffect");
    // An id of 0 means nothing to stop, so repeated calls do no harm.
    if (m_uMovingSoundId != 0) {
        AudioEngine::shared().stopEffect(m_uMovingSoundId);
        m_uMovingSoundId = 0;
    }
    if (m_uSelectSoundId != 0) {
        AudioEngine::shared().stopEffect(m_uSelectSoundId);
        m_uSelectSoundId = 0;
    }
}

void MovableItem::_onApplicationWillEnterForeground(Ref* /*sender*/) {
    // The finger keeps its hold here, so a further move starts the moving sound again.
    _touchEnded();
}

void MovableItem::enter() {
    ItemBase::enter();
    auto& center = NotificationCenter::shared();
    center.addObserver(this, "NotifyGLViewWillLoseFocus",
                       [this](Ref* sender) { _onApplicationWillEnterForeground(sender); });
    center.addObserver(this, "ApplicationWillEnterForeground",
                       [this](Ref* sender) { _onApplicationWillEnterForeground(sender); });
}

void MovableItem::exit() {
    auto& center = NotificationCenter::shared();
    center.removeObserver(this, "NotifyGLViewWillLoseFocus");
    center.removeObserver(this, "ApplicationWillEnterForeground");
    // A finger still down when the item leaves must not keep a sound going.
    m_tDrag.reset();
    _touchEnded();
    ItemBase::exit();
}

#include "Classes/Component/WaterPipe.h"

#include "Classes/Component/SharedActions.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"

using namespace engine;

WaterPipe* WaterPipe::create(const std::string& imageFile) {
    auto* pipe = new WaterPipe();
    if (!pipe->Sprite::init() || !pipe->setTexture(imageFile)) {
        logWarning("WaterPipe::create: no picture %s", imageFile.c_str());
        delete pipe;
        return nullptr;
    }
    pipe->autorelease();
    return pipe;
}

void WaterPipe::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
    logDebug("setStartPosition %f, %f", point.x, point.y);
}

void WaterPipe::enter() {
    Sprite::enter();
    m_tTouchRegistration.attach(this, kTouchPriority, true);
}

void WaterPipe::exit() {
    m_tTouchRegistration.detach(this);
    m_tDrag.reset();
    Sprite::exit();
}

bool WaterPipe::touchBegan(Touch* touch) {
    if (!touch || !FingerDrag::hits(*this, *touch)) return false;
    // A second finger is kept from the scene below but drags nothing: two
    // fingers would pull the hose at twice the speed.
    if (!m_tDrag.grab(*touch)) return true;
    logDebug("touched WaterPipe!");
    if (actionByTag(kHintTag)) {
        stopActionByTag(kHintTag);
        setPosition(m_tStartPosition);
    }
    return true;
}

void WaterPipe::touchMoved(Touch* touch) {
    if (!m_tDrag.holds(touch)) return;
    const float candidateX = m_tDrag.candidate(*this, *touch).x;
    // The hose is only ever pulled towards the hydrant.
    if (candidateX > position().x) return;
    float offset = m_tStartPosition.x - candidateX;
    logDebug("lOffsetX =>>>>>>>>>>> %f", offset);
    if (offset <= 0) return;
    if (offset >= kConnectOffset) {
        if (m_pDelegate) {
            // Cleared before the call, so the report cannot come twice even
            // if the delegate moves the hose itself.
            WaterPipeDelegate* delegate = m_pDelegate;
            m_pDelegate = nullptr;
            SharedActions::showParticle(this);
            delegate->onWaterPipeFinished();
        }
        offset = kConnectOffset;
    }
    setPosition(m_tStartPosition.x - offset, m_tStartPosition.y);
}

// The hose stays wherever it was let go.
void WaterPipe::touchEnded(Touch* touch) {
    _release(touch);
}
void WaterPipe::touchCancelled(Touch* touch) {
    _release(touch);
}

void WaterPipe::_release(Touch* touch) {
    m_tDrag.release(touch);
}

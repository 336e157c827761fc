#include "Classes/Component/WaterPipe.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/frame/LayerFactory.h"
#include "engine/core/log.h"

using namespace engine;

WaterPipe* WaterPipe::create(const std::string& imageFile) {
    return initOrRelease("WaterPipe::create", new WaterPipe(), imageFile);
}

void WaterPipe::setStartPosition(Vec2 point) {
    TouchablePiece::setStartPosition(point);
    logDebug("setStartPosition %f, %f", point.x, point.y);
}

void WaterPipe::_touchTaken(Touch& /*touch*/) {
    logDebug("touched WaterPipe!");
    if (actionByTag(kHintTag)) {
        stopActionByTag(kHintTag);
        setPosition(getStartPosition());
    }
}

void WaterPipe::_touchDragged(Touch& touch) {
    const float candidateX = drag().candidate(*this, touch).x;
    // The hose is only ever pulled towards the hydrant.
    if (candidateX > position().x) return;
    float offset = getStartPosition().x - candidateX;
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
    setPosition(getStartPosition().x - offset, getStartPosition().y);
}

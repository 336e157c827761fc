#include "Classes/frame/SubGameLayer.h"

#include <string>

#include "Classes/Component/SharedActions.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "engine/actions/actions.h"
#include "engine/media/sprite.h"

using namespace engine;

namespace {
// How often a game that is done looks again whether its question was answered.
constexpr float kAskAgainSeconds = 0.5f;
}  // namespace

void SubGameLayer::_showFilling(Sprite* picture, int count, const Filling& filling) {
    if (count == filling.halfCount) {
        picture->setTexture(std::string(filling.halfPicture));
    } else if (count == filling.fullCount) {
        picture->setTexture(std::string(filling.fullPicture));
        SharedActions::showParticle(picture);
        scheduleOnce(&SubGameLayer::_leave, 1.0f);
    }
}

void SubGameLayer::_leave(float /*dt*/) {
    if (_hasDialog()) {
        runAction(Sequence::create({
            Delay::create(kAskAgainSeconds),
            CallFunction::create([this] { _leave(); }),
        }));
        return;
    }
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
    _reportOver();
    runAction(Sequence::create({
        // By the layer's height as the screen is: turned on its way, it still
        // ends wholly off the top.
        EaseExponentialOut::create(MoveBy::create(1.0f,
                                                  [this] {
                                                      return Vec2{0, contentSize().height};
                                                  })),
        RemoveSelf::create(true),
    }));
}

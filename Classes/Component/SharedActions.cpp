#include "Classes/Component/SharedActions.h"
#include <algorithm>
#include <memory>

#include "Classes/app/MusicDefine.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/node.h"

using namespace engine;

namespace {

// The big fire's wall: a 640 x 160-point picture stretched past both sides
// of the widest screen and a little below the emitter, up to where its
// flames are born (the description's offsetY).
constexpr const char* kFireWall = "Particle/firewall.png";
constexpr float kFireWallScaleX = 2.6f;
constexpr float kFireWallScale = 1.9f;  // upright
constexpr float kFireWallBelow = 30.0f;
// It breathes: a little taller and back, so it never stands still.
constexpr float kFireWallBreath = 0.45f;  // seconds each way
constexpr float kFireWallTaller = 1.12f;

// One left-right cycle: out by `distance`, across by twice that, back.
FiniteTimeAction* horizontalCycle(float amount) {
    // The amount scales distance and time alike, so a bigger shake is wider and longer but no
    // faster: 1 moves 10 points in 0.03 s, 2 moves 20 points in 0.06 s.
    return Sequence::create({MoveBy::create(0.03f * amount, {-10 * amount, 0}),
                             MoveBy::create(0.06f * amount, {20 * amount, 0}),
                             MoveBy::create(0.03f * amount, {-10 * amount, 0})});
}

FiniteTimeAction* verticalCycle(float amount) {
    return Sequence::create({MoveBy::create(0.04f * amount, {0, 10 * amount}),
                             MoveBy::create(0.08f * amount, {0, -20 * amount}),
                             MoveBy::create(0.04f * amount, {0, 10 * amount})});
}

unsigned timesOrZero(int times) {
    return times > 0 ? static_cast<unsigned>(times) : 0u;
}

}  // namespace

FiniteTimeAction* SharedActions::getJellyAction() {
    return Sequence::create(
        {ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
         ScaleTo::create(0.10f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
         ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f)});
}

void SharedActions::shakeNode(Node* node, float amount, int times) {
    if (!node || times <= 0) return;
    node->runAction(Repeat::create(horizontalCycle(amount), timesOrZero(times)));
}

void SharedActions::rotateNode(Node* node, float duration, int times) {
    if (!node || times <= 0) return;
    auto* wobble =
        Sequence::create({RotateBy::create(duration, -10), RotateBy::create(duration, 10)});
    node->runAction(Repeat::create(wobble, timesOrZero(times)));
}

void SharedActions::shakeScreen(Node* node, float amount) {
    if (!node) return;
    // Both shakes run at the same time. With an amount of 1 the sideways one lasts 0.24 s and the
    // upright one 0.32 s, so the end is purely up and down.
    node->runAction(Repeat::create(horizontalCycle(amount), 2));
    node->runAction(Repeat::create(verticalCycle(amount), 2));
}

namespace {

// It ends its rise on the screen's bottom edge, which on a wide screen lies
// above the layer's own bottom.
Vec2 risingFireStart(const Node& layer) {
    const Size box = layer.contentSize();
    const float bottom = std::max(0.0f, layer.toNodeSpace(Director::shared().visibleOrigin()).y);
    return Vec2{box.width * 0.5f, bottom - box.height * 0.5f};
}

// On a new shape the fire is as far through its rise as it was, the rise
// being half the layer's new height.
class RisingFireRule : public ScreenRule {
  public:
    explicit RisingFireRule(const Node& layer)
        : m_tStart(risingFireStart(layer)), m_fRise(layer.contentSize().height * 0.5f) {}

    void apply(Node& fire) override {
        if (!fire.parent()) return;
        const Vec2 start = risingFireStart(*fire.parent());
        const float rise = fire.parent()->contentSize().height * 0.5f;
        const float done = m_fRise > 0 ? (fire.position().y - m_tStart.y) / m_fRise : 0.0f;
        fire.setPosition(start.x, start.y + done * rise);
        m_tStart = start;
        m_fRise = rise;
    }

  private:
    Vec2 m_tStart;
    float m_fRise;
};

}  // namespace

void SharedActions::placeRisingFire(Node* fire) {
    if (!fire || !fire->parent()) return;
    fire->setPosition(risingFireStart(*fire->parent()));
    fire->setScreenRule(std::make_unique<RisingFireRule>(*fire->parent()));
}

FiniteTimeAction* SharedActions::riseOfFire(Node* layer) {
    // The fire is the layer's child: the move never outlives the layer.
    return MoveBy::create(3.0f, [layer] { return Vec2{0, layer->contentSize().height * 0.5f}; });
}

ParticleSystem* SharedActions::createBigFire() {
    ParticleSystem* fire = ParticleSystem::create("Particle/bigfire.plist");
    if (!fire) return nullptr;
    // The wall stands on the emitter's line, reaching below it (under the
    // screen's edge once the fire has risen) and up to where the flames
    // are born, behind them; it runs past both sides of the widest screen.
    if (Sprite* wall = Sprite::create(kFireWall)) {
        wall->setAnchor({0.5f, 0.0f});
        wall->setScaleX(kFireWallScaleX);
        wall->setScaleY(kFireWallScale);
        wall->setPosition(0, -kFireWallBelow);
        wall->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(kFireWallBreath, kFireWallScaleX, kFireWallScale * kFireWallTaller),
             ScaleTo::create(kFireWallBreath, kFireWallScaleX, kFireWallScale)})));
        fire->addChild(wall, -1);
    }
    return fire;
}

ParticleSystem* SharedActions::_fireAnimationWithCall(Node* node, FiniteTimeAction* call,
                                                      int zOrder, bool removeAtEnd) {
    if (!node) return nullptr;
    ParticleSystem* fire = createBigFire();
    if (!fire) {
        // Without its fire the scene must still move on.
        engine::logWarning("SharedActions::fireAnimation: no fire, calling on at once");
        if (call) node->runAction(call);
        return nullptr;
    }
    fire->setMustBeSeen();
    node->addChild(fire, zOrder);
    placeRisingFire(fire);

    FiniteTimeAction* rise = riseOfFire(node);
    FiniteTimeAction* remove = removeAtEnd ? RemoveSelf::create(true) : nullptr;
    FiniteTimeAction* path = rise;
    if (call && remove) {
        path = Sequence::create({rise, call, remove});
    } else if (call || remove) {
        path = Sequence::create({rise, call ? call : remove});
    }
    fire->runAction(path);
    return fire;
}

ParticleSystem* SharedActions::showParticle(Node* node) {
    if (!node) return nullptr;
    ParticleSystem* stars = ParticleSystem::create("Particle/starBlink.plist");
    if (stars) {
        Size size = node->contentSize();
        // The spread counts to both sides of the centre, so the stars cover the middle 80 percent
        // of the width and the full height.
        stars->setPositionVariance({size.width * 0.4f, size.height * 0.5f});
        stars->setPosition(NodeHelper::getNodeCenterLocal(node));
        stars->setAutoRemoveOnFinish(true);
        node->addChild(stars);
    }
    // The sound plays even when the stars could not be loaded.
    SoundUtil::getInstance()->playEffect(kMusicStarBlink);
    return stars;
}

Animate* SharedActions::getFrameAnimation(const std::string& prefix, int count, int loops) {
    Animation* animation = Animation::create();
    for (int i = 1; i <= count; ++i)
        animation->addFrameWithFile(prefix + std::to_string(i) + ".png");
    animation->setDelayPerFrame(0.2f);
    animation->setLoops(timesOrZero(loops));
    return Animate::create(animation);
}

void SharedActions::stoneAction(Node* node, int type) {
    if (!node || type < 1 || type > 3) return;
    float d = type == 2 ? 800.0f : 500.0f;
    float half = Director::shared().visibleSize().height * 0.5f;
    // Only strictly above the middle counts as the upper half.
    float dy = node->position().y > half ? -d : d;

    FiniteTimeAction* path = nullptr;
    switch (type) {
        case 1:
            path = Sequence::create({MoveBy::create(2.0f, {-500, 50}),
                                     MoveBy::create(4.0f, {-900, dy}),
                                     MoveBy::create(0.1f, {0, dy}), RemoveSelf::create(true)});
            break;
        case 2:
            path = Sequence::create({MoveBy::create(2.0f, {-200, 200}),
                                     MoveBy::create(2.0f, {-200, -200}),
                                     MoveBy::create(4.0f, {-1000, dy}),
                                     MoveBy::create(0.1f, {0, dy}), RemoveSelf::create(true)});
            break;
        default:
            path = Sequence::create(
                {Spawn::create({Blink::create(4.0f, 4), MoveBy::create(4.0f, {-1400, dy})}),
                 MoveBy::create(0.1f, {0, dy}), RemoveSelf::create(true)});
            break;
    }
    node->runAction(path);
}

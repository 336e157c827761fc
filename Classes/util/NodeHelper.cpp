/*
 * Builds sprites and one-picture buttons, moves nodes between parents and reads the wall clock.
 * Both clock functions read through one replaceable function pointer, the only state kept here. A
 * picture that fails to load gives a log line and null, so callers must check the result.
 */
#include "Classes/util/NodeHelper.h"

#include <sys/time.h>

#include <cstdint>

#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/widgets/menu_item.h"

namespace {

NodeHelper::TimeOfDay systemTimeOfDay() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return {static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_usec)};
}

constexpr engine::Color3 kPressedTint{166, 166, 166};

}  // namespace

// A function address is a constant, so the pointer is already set when other static initialisers
// run. It is not null afterwards either, as the setter turns null into the system source.
NodeHelper::TimeOfDayFunction NodeHelper::s_pTimeOfDay = systemTimeOfDay;

engine::Sprite* NodeHelper::addSprite(const std::string& fileName, engine::Node* parent, int zOrder,
                                      int tag) {
    engine::Sprite* sprite = engine::Sprite::create(fileName);
    if (!sprite) {
        engine::logWarning("NodeHelper::addSprite: cannot load %s", fileName.c_str());
        return nullptr;
    }
    if (parent) parent->addChild(sprite, zOrder, tag);
    return sprite;
}

engine::MenuItemImage* NodeHelper::menuItemSprite(const std::string& fileName) {
    // Each state needs a sprite of its own, since the tint belongs to the sprite and would
    // otherwise darken the normal look too.
    engine::Sprite* normal = engine::Sprite::create(fileName);
    engine::Sprite* selected = engine::Sprite::create(fileName);
    engine::Sprite* disabled = engine::Sprite::create(fileName);
    if (!normal || !selected || !disabled) {
        engine::logWarning("NodeHelper::menuItemSprite: cannot load %s", fileName.c_str());
        return nullptr;
    }
    selected->setColor(kPressedTint);
    disabled->setColor(kPressedTint);
    return engine::MenuItemImage::create(normal, selected, disabled);
}

void NodeHelper::reparent(engine::Node* node, engine::Node* newParent, int z) {
    if (!node || !newParent) return;
    // The old parent held the only reference.
    node->retain();
    // Passing false skips the cleanup that would stop the node's actions and timers.
    node->removeFromParent(false);
    newParent->addChild(node, z);
    // Balances the retain above; from here the new parent's reference keeps the node alive.
    node->release();
}

void NodeHelper::reparent(engine::Node* node, engine::Node* newParent, int z,
                          engine::Vec2 position) {
    if (!node || !newParent) return;
    node->retain();
    node->removeFromParent(false);
    node->setPosition(position);
    newParent->addChild(node, z);
    node->release();
}

engine::Vec2 NodeHelper::getNodeCenterLocal(const engine::Node* node) {
    if (!node) return {0, 0};
    engine::Size size = node->contentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

// At 3,000,000 s the product 3,000,000,000 no longer fits a signed 32-bit value and comes back as
// -1,294,967,296. Microseconds are cut, not rounded: 1999 gives 1 ms.
int32_t NodeHelper::milliSecondNow() {
    TimeOfDay now = s_pTimeOfDay();
    // Unsigned 32-bit so the wrap is defined; the cast back gives the
    // two's-complement value callers print.
    uint32_t ms =
        static_cast<uint32_t>(now.seconds) * 1000u + static_cast<uint32_t>(now.microseconds / 1000);
    return static_cast<int32_t>(ms);
}

uint64_t NodeHelper::milliSecondsSinceEpoch() {
    TimeOfDay now = s_pTimeOfDay();
    if (now.seconds < 0 || (now.seconds == 0 && now.microseconds < 0)) return 0;
    // Beyond this the product would not fit; no real clock gets there.
    constexpr int64_t kLastSecond = INT64_MAX / 1000 - 1;
    // The limit stops one second short of the largest whole second, which leaves room for the up
    // to 999 ms added below.
    int64_t seconds = now.seconds > kLastSecond ? kLastSecond : now.seconds;
    // Keeps the fraction within one second, so a source giving 12 s and 1,500,000 microseconds
    // reads 12,999 ms and does not spill into the next second.
    int64_t micros = now.microseconds < 0        ? 0
                     : now.microseconds > 999999 ? 999999
                                                 : now.microseconds;
    return static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(micros / 1000);
}

void NodeHelper::setTimeOfDayFunction(TimeOfDayFunction fn) {
    s_pTimeOfDay = fn ? fn : systemTimeOfDay;
}

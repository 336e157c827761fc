/*
 * Walks a shown percentage from one fixed value to another while the interval runs. The node's
 * ProgressTarget side is looked up once at the start, written through on each update and dropped
 * at the stop.
 */
#include "engine/actions/progress.h"

#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return autoreleased(new ProgressFromTo(duration, fromPercent, toPercent));
}

ProgressFromTo::ProgressFromTo(float duration, float fromPercent, float toPercent)
    : from_(fromPercent), to_(toPercent) {
    setDuration(duration, "ProgressFromTo");
}

void ProgressFromTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    bar_ = dynamic_cast<ProgressTarget*>(target);
    if (!bar_)
        logWarning("ProgressFromTo: the node (%s) shows no percentage; nothing to drive",
                   target->className());
}

void ProgressFromTo::update(float t) {
    // Without a bar the action still starts, but moves nothing. From 20 to 80, t = 0.25 shows 35.
    if (target_ && bar_) bar_->setPercentage(std::lerp(from_, to_, t));
}

void ProgressFromTo::stop() {
    bar_ = nullptr;
    IntervalAction::stop();
}

}  // namespace engine

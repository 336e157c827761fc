/*
 * Shows a time bar built from three pictures and runs it down with a single action sequence on the
 * bar. create() builds the layer and then its pictures; start() queues the emptying and, behind
 * it, the call to timesUp(), which passes the news to the delegate. Stopping the bar's actions
 * therefore drops the report along with the movement.
 */
#include "Classes/Component/CountDownLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/widgets/progress_bar.h"

using namespace engine;

namespace {

// A missing picture still gives a working (invisible) piece: the drive's end
// hangs on the bar running out.
Sprite* spriteOrEmpty(const char* file) {
    Sprite* sprite = Sprite::create(file);
    if (sprite) return sprite;
    logWarning("CountDownLayer: %s missing, using an empty picture", file);
    return Sprite::create();
}

}  // namespace

CountDownLayer* CountDownLayer::create() {
    CountDownLayer* layer = initOrRelease("CountDownLayer::create", new CountDownLayer());
    if (layer) layer->initUI();
    return layer;
}

bool CountDownLayer::init() {
    return Layer::init();
}

void CountDownLayer::initUI() {
    if (m_pFrame) return;
    m_pFrame = spriteOrEmpty("Content/DriveCar/time_1.png");
    m_pFrame->setMustBeSeen();
    addChild(m_pFrame, 0, kFrameTag);

    Sprite* fill = spriteOrEmpty("Content/DriveCar/time_2.png");
    fill->setAnchor(Vec2{0, 0});
    fill->setPosition(0, 0);
    m_pTimeBar = ProgressBar::create(fill);
    m_pTimeBar->setType(ProgressBarType::Bar);
    // Only the width changes, and the midpoint at x 0 pins the left edge, so the bar shrinks
    // leftwards.
    m_pTimeBar->setBarChangeRate(Vec2{1, 0});
    m_pTimeBar->setMidpoint(Vec2{0, 0});
    m_pTimeBar->setPercentage(100);
    m_pTimeBar->setAnchor(Vec2{0, 0});
    m_pTimeBar->setPosition(0, 0);
    m_pFrame->addChild(m_pTimeBar);

    Sprite* rim = spriteOrEmpty("Content/DriveCar/time_3.png");
    rim->setAnchor(Vec2{0, 0});
    rim->setPosition(0, 0);
    // Order 2 keeps the rim drawn over the bar, which was added without an order.
    m_pFrame->addChild(rim, 2, kOverlayTag);

    ScreenLayout::place(m_pFrame, 559, 700);
}

void CountDownLayer::start(float seconds) {
    if (!m_pTimeBar) return;
    // Written as a negated comparison so that NaN is caught as well as negative numbers.
    if (!(seconds >= 0)) {
        logWarning("CountDownLayer::start: %f seconds makes no sense, running out at once",
                   seconds);
        seconds = 0;
    }
    // A second start() would otherwise leave two sequences running on the bar, each with its own
    // report.
    m_pTimeBar->stopAllActions();
    m_fTotalTime = seconds;
    m_pTimeBar->runAction(Sequence::create({
        ProgressFromTo::create(seconds, 100, 0),
        CallFunction::create(this, &CountDownLayer::timesUp),
    }));
}

void CountDownLayer::timesUp() {
    if (m_pDelegate) m_pDelegate->onTimesUp();
}

void CountDownLayer::stopTimer() {
    if (m_pTimeBar) m_pTimeBar->stopAllActions();
}

void CountDownLayer::resetTimer() {
    // The bar is not refilled here; the next start() does that by running from 100 again.
    stopTimer();
}

void CountDownLayer::pause() {
    pauseTimersAndActions();
    // The countdown runs on the bar, a node of its own, so pausing the layer alone would not hold
    // it.
    if (m_pTimeBar) m_pTimeBar->pauseTimersAndActions();
}

void CountDownLayer::resume() {
    resumeTimersAndActions();
    if (m_pTimeBar) m_pTimeBar->resumeTimersAndActions();
}

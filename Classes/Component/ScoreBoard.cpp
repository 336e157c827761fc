/*
 * Keeps a score as a stack of child sprites, each tagged with the score it brought. That tag is
 * the only link between number and picture, so adding, taking away and resetting must keep
 * m_iScore and the children in step.
 */
#include "Classes/Component/ScoreBoard.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/NodeHelper.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite_frame.h"

using namespace engine;

ScoreBoard* ScoreBoard::create(const std::string& imageFile) {
    return initOrRelease("ScoreBoard::create", new ScoreBoard(), imageFile);
}

bool ScoreBoard::init(const std::string& imageFile) {
    SpriteFrame* frame = SpriteFrame::create(imageFile);
    if (!frame || !Sprite::init(frame)) {
        logWarning("ScoreBoard::create: cannot show %s", imageFile.c_str());
        return false;
    }
    return true;
}

void ScoreBoard::addScore() {
    if (m_iScore >= kFullScore) return;
    ++m_iScore;
    Sprite* segment = Sprite::create("Content/DriveCar/oil_meter_2.png");
    if (!segment) {
        // The point still counts, and subScore still finds its tag.
        segment = Sprite::create();
    }
    segment->setOpacity(0);
    // Segments stand 27.5 apart from y 50, so the 11th sits at 50 + 275 = 325.
    segment->setPosition(36, 50 + 27.5f * static_cast<float>(m_iScore - 1));
    addChild(segment, 0, m_iScore);
    segment->runAction(FadeIn::create(0.15f));

    if (ParticleSystem* stars = ParticleSystem::create("Particle/scoreStar.plist")) {
        const Size s = segment->contentSize();
        stars->setPositionVariance(Vec2{s.width, s.height});
        stars->setPosition(NodeHelper::getNodeCenterLocal(segment));
        stars->setAutoRemoveOnFinish(true);
        segment->addChild(stars);
    }

    // Comes last, so the delegate finds the score and its segment already in place.
    if (m_iScore == kFullScore && m_pDelegate) m_pDelegate->onPassScore();
}

void ScoreBoard::subScore() {
    if (m_iScore <= 0) return;
    // The top segment's tag is the current score, so it must go before the count drops.
    if (childByTag(m_iScore)) removeChildByTag(m_iScore);
    --m_iScore;
}

void ScoreBoard::resetScore() {
    for (int tag = m_iScore; tag >= 0; --tag) {
        if (childByTag(tag)) removeChildByTag(tag);
    }
    m_iScore = 0;
}

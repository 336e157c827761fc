/*
 * Counts open pauses so that overlapping dialogs resume the game only once. Every pause notice is
 * passed on and silences the sound, but a resume notice is passed on only when it brings the count
 * back to zero.
 */
#include "Classes/app/GameManager.h"

#include "Classes/app/SoundUtil.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"

GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();
    return instance;
}

GameManager::GameManager() {
    _observe();
}

void GameManager::_observe() {
    auto& center = engine::NotificationCenter::shared();
    // Clearing first keeps one registration per notice when reset runs this again; a second one
    // would count each dialog twice.
    center.removeAllObservers(this);
    center.addObserver(this, "Notify_Pause", [this](engine::Ref* o) { _onPauseGameNotify(o); });
    center.addObserver(this, "Notify_Resume", [this](engine::Ref* o) { _onResumeGameNotify(o); });
}

void GameManager::reset() {
    m_iPauseCount = 0;
    m_bDialogShowing = false;
    _observe();
}

void GameManager::_onPauseGameNotify(engine::Ref*) {
    ++m_iPauseCount;
    engine::NotificationCenter::shared().post("PauseGame");
    engine::logDebug("onPauseGameNotify ===>  %d", m_iPauseCount);
    SoundUtil::getInstance()->onPause();
}

void GameManager::_onResumeGameNotify(engine::Ref*) {
    --m_iPauseCount;
    engine::logDebug("onResumeGameNotify  ===> %d", m_iPauseCount);
    // With two dialogs open the count is 2; closing one leaves 1 and the game stays paused,
    // closing the other resumes it.
    if (m_iPauseCount == 0) {
        engine::NotificationCenter::shared().post("ResumeGame");
        SoundUtil::getInstance()->onResume();
    }
}

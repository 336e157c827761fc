/*
 * Exercises two pieces of shared app state, each on a fresh stage: the list of delegates that may
 * take the back key, and the count of pauses still open. Back presses go straight to the dispatch
 * center, while pauses and resumes are posted as notifications and their effect is read from the
 * manager's count and the notifications it sends on.
 */
#include <gtest/gtest.h>

#include "Classes/app/GameManager.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/frame/KeypadDelegate.h"
#include "engine/core/notification_center.h"
#include "tests/game/game_test.h"

namespace {

class BackTaker : public engine::Ref, public KeypadDelegate {
  public:
    void onBackKeyPressed() override { ++presses; }
    int presses = 0;
};

class NotADelegate : public engine::Ref {};

TEST(KeypadDispatchCenter, EmptyListOnlyLogsTheCount) {
    gametest::GameStage stage;
    KeypadDispatchCenter::getInstance()->onBackKeyPressed();
    EXPECT_TRUE(stage.harness().logContains("KeypadDispatchCenter::keyBackClicked count = 0"));
}

TEST(KeypadDispatchCenter, NewestDelegateWinsAndNonDelegatesAreSkipped) {
    gametest::GameStage stage;
    auto* center = KeypadDispatchCenter::getInstance();
    engine::RefPtr<BackTaker> older(new BackTaker);
    engine::RefPtr<BackTaker> newer(new BackTaker);
    engine::RefPtr<NotADelegate> plain(new NotADelegate);
    // Gives back the reference that came with new; the RefPtr keeps the object alive for the rest
    // of the test.
    older->release();
    newer->release();
    plain->release();

    center->addDelegate(older.get());
    center->addDelegate(newer.get());
    center->onBackKeyPressed();
    EXPECT_EQ(newer->presses, 1);
    EXPECT_EQ(older->presses, 0);

    center->removeDelegate(newer.get());
    // The plain object is now the newest entry, so the press has to pass over it to reach older.
    center->addDelegate(plain.get());
    center->onBackKeyPressed();
    EXPECT_EQ(older->presses, 1);

    center->removeDelegate(plain.get());
    center->removeDelegate(older.get());
    EXPECT_EQ(center->getDelegateCount(), 0);
}

TEST(GameManager, ResumeGameOnlyWhenEveryPauseIsBalanced) {
    gametest::GameStage stage;
    auto& center = engine::NotificationCenter::shared();
    int pauses = 0, resumes = 0;
    // Only the address of token matters: it identifies the observer for removal.
    int token = 0;
    center.addObserver(&token, "PauseGame", [&](engine::Ref*) { ++pauses; });
    center.addObserver(&token, "ResumeGame", [&](engine::Ref*) { ++resumes; });

    center.post("Notify_Pause");
    center.post("Notify_Pause");
    // Two pauses less one resume leave a count of 1, so ResumeGame must wait for the second
    // resume. PauseGame, by contrast, goes out for both pauses.
    center.post("Notify_Resume");
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 1);
    EXPECT_EQ(resumes, 0);
    center.post("Notify_Resume");
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(resumes, 1);
    // The observers hold references to the local counters, so they must go before the function
    // returns.
    center.removeAllObservers(&token);
}

}  // namespace

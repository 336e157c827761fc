// Turns the dialogs' open and close notices into the pause and resume notices
// that game layers obey, and remembers whether a dialog is showing.
#pragma once

#include "engine/core/ref.h"

class GameManager : public engine::Ref {
  public:
    static GameManager* getInstance();

    void setDialogShowing(bool showing) { m_bDialogShowing = showing; }
    bool getDialogIsShowing() const { return m_bDialogShowing; }
    int getPauseCount() const { return m_iPauseCount; }

    // Back to the state of a fresh launch, observers included (tests start
    // each case from here, after the notification centre was emptied).
    void reset();

  private:
    GameManager();
    void _observe();
    void _onPauseGameNotify(engine::Ref* object);
    void _onResumeGameNotify(engine::Ref* object);

    int m_iPauseCount = 0;
    bool m_bDialogShowing = false;
};

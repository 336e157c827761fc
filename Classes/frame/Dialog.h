// The game's only modal message box: a dimmed screen with a panel that pops
// in, a title, a message and one or two buttons. The answer goes to a
// DialogCallback. Only one dialog exists at a time.
//
// Pause notices stay balanced per dialog: "Notify_Pause" goes out 0.35 s after
// the dialog is shown and "Notify_Resume" only if that pause went out. An
// answer (or leaving the stage) before then cancels the pending pause, and a
// dialog taken off the stage unanswered sends the resume it owes.
#pragma once

#include <string>

#include "Classes/frame/DialogCallback.h"
#include "Classes/frame/ExtensionLayer.h"

namespace engine {
class Label;
class Menu;
class Ref;
}  // namespace engine

class Dialog : public ExtensionLayer {
  public:
    // `size` of the panel in points; `data` goes back to the callback;
    // `buttonCount` 1 (positive only) or 2. Null while a dialog is showing.
    static Dialog* create(engine::Size size, void* data, int buttonCount);

    bool init() override;

    void setCallback(DialogCallback* callback) { m_pCallback = callback; }
    virtual void setContentText(const std::string& text);
    virtual void setPositiveButtonText(const std::string& text);
    virtual void setNegativeButtonText(const std::string& text);
    virtual void setTitleText(const std::string& text);
    // Puts the message right under the title.
    void refreshPosition();

    void enter() override;
    void exit() override;
    const char* className() const override { return "Dialog"; }

    // Whether the dialog on stage is a notice (one button, nothing to
    // decide: the photo's "saved"), as opposed to a question.
    static bool isNoticeShowing();

    // User data of the two buttons; 1 is the negative answer.
    static constexpr int kPositiveData = 99;
    static constexpr int kNegativeData = 1;

  private:
    Dialog() = default;

    void _onClick(engine::Ref* sender);
    void _postNotify(float dt);
    void _dismiss();
    void close();

    engine::Label* m_pTitleLabel = nullptr;
    engine::ColorLayer* m_pPanel = nullptr;
    engine::Label* m_pContentLabel = nullptr;
    engine::Label* m_pPositiveLabel = nullptr;
    engine::Label* m_pNegativeLabel = nullptr;
    DialogCallback* m_pCallback = nullptr;
    engine::Size m_tSize;
    int m_iButtonCount = 2;
    void* m_pData = nullptr;
    bool m_bPausePosted = false;  // a resume is owed

    static Dialog* s_pShowing;  // the one on stage, if any
};

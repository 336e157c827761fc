// The base of every scene layer and sub-game layer: a background that covers
// the screen, the back key with its "start over?" dialog, and pause and
// resume on the game-wide "PauseGame" / "ResumeGame" notices.
#pragma once

#include <string>

#include "Classes/frame/DialogCallback.h"
#include "Classes/frame/KeypadDelegate.h"
#include "engine/nodes/layer.h"

namespace engine {
class Sprite;
}

class GameLayerBase : public engine::Layer, public DialogCallback, public KeypadDelegate {
  public:
    // Shows the start-over dialog. Under a notice (the photo's "saved",
    // which pops in right after the photo button) the press is held and the
    // question comes once the notice is answered; under a question it does
    // nothing.
    void onBackKeyPressed() override;
    // Initialises the layer and adds the background at the design centre,
    // scaled by the real design scale. A missing picture logs and leaves an
    // empty background, so derived layers can still hang pieces on it.
    virtual bool initWithBgFileName(const std::string& fileName);
    void onNegativeClick(void* data) override;
    // "YES" to starting over: back to the home scene.
    void onPositiveClick(void* data) override;
    // The layer's and the background's own timers and actions only.
    virtual void onPause();
    virtual void onResume();

    void enter() override;
    void exit() override;
    const char* className() const override { return "GameLayerBase"; }

  protected:
    // A start-over question (or another dialog) stands open on this layer.
    bool _hasDialog() const;

    engine::Sprite* m_pBg = nullptr;  // owned by the layer as its child

  private:
    void _bringToFrontForDialog();
    void _restoreAfterDialog();
    // Asks the held back press's question once no dialog is up any more.
    void _askHeldBack(float dt);

    bool m_bRaisedForDialog = false;
    bool m_bBackHeld = false;
    int m_iRestingZ = 0;
};

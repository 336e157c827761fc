// The "ready" / "go" count-in over the burning room: a dimmed screen, the
// word "ready" springing open from a flat line, then "go"; 3.45 s after
// start() it tells its delegate and removes itself. Takes no touches.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Sprite;
}

class ReadyGoLayerDelegate {
  public:
    virtual ~ReadyGoLayerDelegate() = default;
    virtual void onReadyGo() {}
};

class ReadyGoLayer : public engine::Layer {
  public:
    static ReadyGoLayer* create();
    bool init() override;

    void setDelegate(ReadyGoLayerDelegate* delegate) { m_pDelegate = delegate; }
    // Adds the layer to `node` (its z comes from the caller's addChild
    // beforehand, or 0).
    void showInNode(engine::Node* node, int zOrder = 0);
    void start();

    engine::Sprite* getWord() const { return m_pWord; }

    void enter() override;
    void exit() override;
    const char* className() const override { return "ReadyGoLayer"; }

  private:
    void _go();
    void _callDelegate();

    engine::Sprite* m_pWord = nullptr;  // child
    ReadyGoLayerDelegate* m_pDelegate = nullptr;
};

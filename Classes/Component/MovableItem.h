// A touch item the child drags about. It follows one finger while its centre
// stays inside the visible screen, can show another picture while held, and
// can play a sound when grabbed and another while dragged (by file name,
// straight through the audio engine).
#pragma once

#include <string>

#include "Classes/Component/FingerDrag.h"
#include "Classes/Component/ItemBase.h"
#include "engine/core/geometry.h"

namespace engine {
class Ref;
}

class MovableItem : public ItemBase {
  public:
    static constexpr int kStill = 0;
    static constexpr int kMoving = 1;

    // Null when the picture cannot be loaded.
    static MovableItem* create(const std::string& file);
    // What create() hands to initOrRelease: initWithFile, logged when it fails.
    bool init(const std::string& file);
    virtual bool initWithFile(const std::string& file);

    // Shows the moving picture, once; the item stays "moving" after release.
    void changeToMoving();
    int getState() const { return m_iState; }

    // World rectangle the item's centre must stay inside while dragged; the
    // visible screen by default.
    void setMoveRect(const engine::Rect& rect) { m_tMoveRect = rect; }
    const engine::Rect& getMoveRect() const { return m_tMoveRect; }
    void setMovingImage(const std::string& file) { m_sMovingImage = file; }
    // Empty names play nothing.
    void setSelectSound(const std::string& file) { m_sSelectSound = file; }
    void setMovingSound(const std::string& file, bool loops = true) {
        m_sMovingSound = file;
        m_bMovingSoundLoops = loops;
    }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "MovableItem"; }
    // The move rect is the visible area again.
    void screenChanged() override;

    virtual void _onApplicationWillEnterForeground(engine::Ref* sender);
    // Stops both sounds.
    virtual void _touchEnded();

  private:
    void _fitMoveRect();
    MovableItem() = default;

    engine::Rect m_tMoveRect;
    std::string m_sStillImage;
    std::string m_sMovingImage;
    std::string m_sSelectSound;
    unsigned m_uSelectSoundId = 0;
    std::string m_sMovingSound;
    unsigned m_uMovingSoundId = 0;
    int m_iState = kStill;
    bool m_bMovingSoundLoops = true;
    // The finger that holds the item. A second finger is refused, so two
    // hands cannot drag it twice as far.
    FingerDrag m_tDrag;
};

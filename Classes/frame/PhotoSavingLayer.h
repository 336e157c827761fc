// Stands over the scene while a photo is being written: it takes every touch,
// as the notice that follows it will, and once the file has ended it goes and
// says so, for the notice to take its place. A back press meanwhile waits, as
// under a notice (GameLayerBase asks isWaiting()).
#pragma once

#include <functional>

#include "Classes/frame/ExtensionLayer.h"
#include "engine/media/image_saver.h"

class PhotoSavingLayer : public ExtensionLayer {
  public:
    // `done` is told whether the whole file is in place, on the first frame
    // that knows, with this layer already gone. Not told if the layer leaves
    // the stage first (its scene went): the file is still written.
    static PhotoSavingLayer* create(engine::SaveTicket ticket, std::function<void(bool)> done);

    // Whether a photo is being written under one on stage.
    static bool isWaiting() { return s_iWaiting > 0; }

    void update(float dt) override;
    void enter() override;
    void exit() override;
    const char* className() const override { return "PhotoSavingLayer"; }

  private:
    PhotoSavingLayer() = default;

    engine::SaveTicket m_tTicket;
    std::function<void(bool)> m_tDone;
    bool m_bOnStage = false;

    static int s_iWaiting;
};

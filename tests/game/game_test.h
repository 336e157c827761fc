// The fixture game tests share: a headless stage at a chosen frame size with
// the built resources, a recording audio device, and every game singleton
// back to the state of a fresh launch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/harness/test_harness.h"
#include "engine/media/audio_device.h"

class GameApplication;

namespace gametest {

struct GameStage {
    // An empty resourceDir means the built resources.
    explicit GameStage(engine::Size frame = {1024, 768}, std::string configDir = {},
                       std::string resourceDir = {});
    ~GameStage();

    // Runs the whole launch of the game's application object.
    bool launch();

    engine::TestHarness& harness() { return *harness_; }
    engine::RecordingAudioDevice& audio() { return *audio_; }

    // Sets up the layout helper and the design resolution for the frame size
    // without launching (for tests of single layers); a later change of the
    // frame size (Director::changeFrameSize) refits them as the game does.
    void setUpLayout();

  private:
    std::unique_ptr<engine::TestHarness> harness_;
    engine::RecordingAudioDevice* audio_ = nullptr;  // owned by the audio engine
    std::unique_ptr<::GameApplication> app_;
    std::unique_ptr<engine::Application> layoutOnly_;
};

// Resets GameController, GameManager, SoundUtil, the target platform and the
// host to a fresh launch. GameStage calls it; tests that restart the app call
// it between the two runs.
void resetGame();

}  // namespace gametest

// The media fixture for tests that save pictures in the background: every
// save has ended before the scratch folder goes, and a save can be waited
// for as a frame would.
#pragma once

#include <chrono>
#include <thread>

#include "engine/media/image_saver.h"
#include "tests/media/media_fixture.h"

namespace mediatest {

class SavingTest : public MediaTest {
  protected:
    void TearDown() override {
        engine::finishAllSaves();
        engine::setSaveDelivery(engine::SaveDelivery::AtFirstCheck);
        MediaTest::TearDown();
    }
    // Waits, checking as a frame would, until the save has ended.
    engine::SaveOutcome checkUntilEnded(const engine::SaveTicket& ticket) {
        for (int i = 0; i < 5000; ++i) {
            engine::SaveOutcome o = engine::checkSave(ticket);
            if (o != engine::SaveOutcome::Pending) return o;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return engine::SaveOutcome::Pending;
    }
};

}  // namespace mediatest

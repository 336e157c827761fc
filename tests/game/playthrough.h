// Steps of a play-through that more than one suite needs: playing a sub-game
// to its end as a child would, without the suite's own fixture.
#pragma once

#include <vector>

#include "Classes/Component/Fire.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "engine/harness/test_harness.h"

namespace playthrough {

// Puts the fire game's fires out as the hoses would, on its timetable (the
// count-in ends at 3.45 s of the game's life, a new fire every 5 s), until
// the win has been set going. `startedAt` is the harness time the game
// entered the stage.
inline void winFireGame(engine::TestHarness& h, PutDownFireLayer* game, double startedAt = 0) {
    auto burning = [&] {
        std::vector<Fire*> out;
        for (Fire* f : game->getFires())
            if (f->getStage() != 3) out.push_back(f);
        return out;
    };
    for (int round = 0; round < 20; ++round) {
        const double at = startedAt + 3.45 + 5.0 * round + 0.05;
        if (at > h.time()) h.advance(at - h.time());
        for (Fire* f : burning()) {
            f->setPutDown(true);
            for (int i = 0; i < 600 && f->getStage() != 3; ++i) h.frames(1);
        }
        if (game->getFireCount() >= 7 && burning().empty()) return;
    }
}

}  // namespace playthrough

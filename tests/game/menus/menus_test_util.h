// Small helpers the menu scene tests share: reading the event stream and
// placing a scene on a headless stage laid out like a launch would.
#pragma once

#include <string>

#include "Classes/app/KeypadDispatchCenter.h"
#include "engine/core/director.h"
#include "engine/core/event_stream.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace menustest {

// Game time of the first event of `kind` whose `field` is `value`; -1 if none.
inline double firstTime(const engine::TestHarness& h, const std::string& kind,
                        const std::string& field, const std::string& value) {
    for (const engine::Event& e : h.events(kind)) {
        if (e.text(field) == value) return e.field("t")->number();
    }
    return -1;
}

// Effect events of one action ("play", "loop", "stop") for one file.
inline int countEffect(const engine::TestHarness& h, const std::string& action,
                       const std::string& path) {
    int n = 0;
    for (const engine::Event& e : h.events("effect")) {
        if (e.text("action") == action && e.text("path") == path) ++n;
    }
    return n;
}

inline int countHostCall(const engine::TestHarness& h, const std::string& call) {
    return h.countEvents("host", "call", call);
}

// Advances the clock to `t` seconds of harness time (nothing if past it).
inline void advanceTo(engine::TestHarness& h, double t) {
    if (t > h.time()) h.advance(t - h.time());
}

// Sets up the layout for the stage's frame, hands the back key to the game as
// the launch does, and runs the scene from `make` (called after the layout
// exists, as the scenes read it while building).
template <class Make>
void runScene(gametest::GameStage& stage, Make make) {
    stage.setUpLayout();
    engine::Director::shared().keypadDispatcher()->addHandler(KeypadDispatchCenter::getInstance());
    engine::Scene* scene = make();
    ASSERT_NE(scene, nullptr);
    stage.harness().run(scene);
}

}  // namespace menustest

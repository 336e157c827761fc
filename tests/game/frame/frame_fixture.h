// A plain game layer on a headless stage, for tests of the shared frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/frame/GameLayerBase.h"
#include "engine/core/director.h"
#include "engine/core/event_stream.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace frametest {

// The smallest real game layer: a background and nothing else. Remembers the
// dialog answers it gets.
class PlainLayer : public GameLayerBase {
  public:
    static PlainLayer* create(const std::string& bg = "UI/loadingbg.png") {
        auto* layer = new PlainLayer();
        if (!layer->initWithBgFileName(bg)) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    static engine::Scene* scene(PlainLayer** out = nullptr) {
        engine::Scene* s = engine::Scene::create();
        PlainLayer* layer = create();
        s->addChild(layer);
        if (out) *out = layer;
        return s;
    }
    void onNegativeClick(void* data) override {
        answers.push_back("no");
        GameLayerBase::onNegativeClick(data);
    }
    engine::Sprite* background() const { return m_pBg; }
    const char* className() const override { return "PlainLayer"; }

    std::vector<std::string> answers;
};

// The launch hands the back key to KeypadDispatchCenter; tests of single
// layers skip the launch, so they do that step themselves.
inline void routeBackKey() {
    auto* keys = engine::Director::shared().keypadDispatcher();
    if (!keys->hasHandler(KeypadDispatchCenter::getInstance()))
        keys->addHandler(KeypadDispatchCenter::getInstance());
}

// Names of the "notification" events since the harness started, in order,
// keeping only the given ones.
inline std::vector<std::string> notices(const engine::TestHarness& h,
                                        const std::vector<std::string>& keep) {
    std::vector<std::string> out;
    for (const engine::Event& e : h.events("notification")) {
        std::string name = e.text("name");
        for (const std::string& k : keep)
            if (name == k) out.push_back(name);
    }
    return out;
}

}  // namespace frametest

// A small world for action tests: one manager, nodes to run on, a virtual
// clock stepped in frames, and the log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/nodes/node.h"

namespace actions_test {

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nodes pick up the director's clock; make it before counting.
        engine::Director::shared();
        liveAtStart_ = engine::Ref::liveCount();
        engine::setLogToStderr(false);
        engine::setMisuseAsserts(false);
        listener_ = engine::addLogListener([this](const std::string& l) { lines.push_back(l); });
        manager = engine::ActionManager::create();
        manager->retain();
        node = makeNode();
        node->retain();
    }

    void TearDown() override {
        // What the nodes' cleanup does when a scene goes: nodes hold their
        // manager, the manager holds nodes with running actions.
        manager->removeAllActions();
        node->release();
        manager->release();
        engine::AutoreleasePool::shared().drain();
        engine::removeLogListener(listener_);
        engine::setMisuseAsserts(true);
        engine::setLogToStderr(true);
        // Everything the test made is gone again: no action, node or manager
        // is leaked or kept alive by another.
        EXPECT_EQ(engine::Ref::liveCount(), liveAtStart_);
    }

    // An autoreleased node whose own action calls go to this manager.
    engine::Node* makeNode() {
        engine::Node* n = engine::Node::create();
        n->setActionManager(manager);
        return n;
    }

    // Starts `action` on `target` (the fixture's node by default), unpaused.
    template <typename A>
    A* run(A* action, engine::Node* target = nullptr) {
        manager->addAction(action, target ? target : node, false);
        return action;
    }

    // Steps the clock by `seconds` in frames of `frame` seconds; the last frame
    // takes what is left.
    void advance(double seconds, double frame = 1.0 / 60.0) {
        double left = seconds;
        while (left > 1e-9) {
            double dt = left < frame ? left : frame;
            manager->tick(static_cast<float>(dt));
            left -= dt;
        }
    }

    // What the director does after every frame: from here on only real owners
    // (parents, the manager) keep things alive.
    void drainPool() { engine::AutoreleasePool::shared().drain(); }

    bool logged(const std::string& part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    engine::ActionManager* manager = nullptr;
    engine::Node* node = nullptr;
    std::vector<std::string> lines;

  private:
    int listener_ = 0;
    int liveAtStart_ = 0;
};

}  // namespace actions_test

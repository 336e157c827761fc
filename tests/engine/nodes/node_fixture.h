// Scene-graph test support: a fresh director per test, a leak check, a node
// that writes its stage life into a shared journal, and the misuse log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/node.h"

namespace nodes_test {

using Journal = std::vector<std::string>;

// Writes "<name>.enter", "<name>.exit", ... into the journal; optional hooks
// run after the base call, to change the tree mid-walk.
template <class Base>
class Probe : public Base {
  public:
    static Probe* make(Journal* journal, std::string name) {
        auto* p = new Probe();
        p->init();
        p->journal_ = journal;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }

    void enter() override {
        Base::enter();
        note("enter");
        if (onEnter) onEnter();
    }
    void enterTransitionFinished() override {
        Base::enterTransitionFinished();
        note("enterTransitionFinished");
    }
    void exitTransitionStarted() override {
        Base::exitTransitionStarted();
        note("exitTransitionStarted");
    }
    void exit() override {
        Base::exit();
        note("exit");
        if (onExit) onExit();
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }
    void update(float) override {
        note("update");
        if (onUpdate) onUpdate();
    }
    void draw(engine::DrawContext&) override {
        note("draw");
        if (onDraw) onDraw();
    }
    void tick(float) { note("tick"); }

    std::function<void()> onEnter, onExit, onUpdate, onDraw;
    const std::string& name() const { return name_; }

  private:
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + "." + what);
    }
    Journal* journal_ = nullptr;
    std::string name_;
};

using ProbeNode = Probe<engine::Node>;
using ProbeLayer = Probe<engine::Layer>;
using ProbeScene = Probe<engine::Scene>;

class SceneGraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::shared().reset();
        live_ = engine::Ref::liveCount();
        engine::setLogToStderr(false);
        listener_ = engine::addLogListener([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        engine::Director::shared().reset();
        engine::removeLogListener(listener_);
        engine::setLogToStderr(true);
        engine::setMisuseAsserts(true);
        EXPECT_EQ(engine::Ref::liveCount(), live_) << "the test leaked Refs";
    }
    // For the bad-input cases: misuse logs instead of asserting.
    void allowMisuse() { engine::setMisuseAsserts(false); }

    // The journal lines that end with `suffix` (".exit" keeps "a.exit" but
    // not "a.exitTransitionStarted").
    static Journal ending(const Journal& j, const std::string& suffix) {
        Journal out;
        for (const auto& line : j)
            if (line.ends_with(suffix)) out.push_back(line);
        return out;
    }
    // The journal lines of one node ("a." keeps "a.enter", not "ab.enter").
    static Journal of(const Journal& j, const std::string& name) {
        Journal out;
        for (const auto& line : j)
            if (line.starts_with(name + ".")) out.push_back(line);
        return out;
    }

    Journal journal;
    std::vector<std::string> logLines;

  private:
    int live_ = 0;
    int listener_ = 0;
};

}  // namespace nodes_test

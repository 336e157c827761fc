// One frame of a busy scene: 2,000 nodes each running a three-step sequence
// (repeated forever, so every frame is a steady one) and 50 interval timers.
// Counters: ns per running action per frame, and heap allocations per frame,
// counted by replacing the global operator new in this binary.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions/actions.h"
#include "engine/core/canvas.h"
#include "engine/core/director.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/node.h"

namespace {
std::atomic<long> g_allocations{0};
}

// GCC pairs the replaced operators below with the library's own new and
// warns about free(); they are replaced together, so the pairing holds.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr int kNodes = 2000;
constexpr int kTimers = 50;

// Draws nothing: the frame's cost without a renderer's.
class NullCanvas : public Canvas {
  public:
    void drawTriangles(const Texture*, BlendMode, const Vertex*, int, const uint16_t*,
                       int) override {}
    void pushClip(Rect) override {}
    void popClip() override {}
};

class Ticker : public Node {
  public:
    static Ticker* create() { return createAutoreleased<Ticker>(); }
    void tick(float) { ++ticks; }
    long ticks = 0;
};

void buildScene() {
    Director& director = Director::shared();
    director.reset();
    director.screen().setFrameSize({1024, 768});
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 100) * 10, static_cast<float>(i / 100) * 10);
        n->setContentSize({8, 8});
        layer->addChild(n, i % 3 - 1);
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, {20, 0}), RotateBy::create(1.0f, 90),
                              ScaleTo::create(1.0f, 1.5f)})));
    }
    for (int i = 0; i < kTimers; ++i) {
        Ticker* t = Ticker::create();
        layer->addChild(t);
        t->schedule(&Ticker::tick, 0.05f + 0.01f * static_cast<float>(i % 5));
    }
    director.runWithScene(scene);
    // Warm up: the first frames size the walk buffers and the pool.
    for (int i = 0; i < 120; ++i) director.step(1.0f / 60);
}

void BM_Frame(benchmark::State& state) {
    buildScene();
    Director& director = Director::shared();
    NullCanvas canvas;
    long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        director.step(1.0f / 60);
        director.drawFrame(canvas);
    }
    long allocations = g_allocations.load() - allocationsBefore;
    auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["ns_per_action"] = benchmark::Counter(
        frames * kNodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director.reset();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The step alone (input, scheduler, actions, pool), without the draw walk.
void BM_StepOnly(benchmark::State& state) {
    buildScene();
    Director& director = Director::shared();
    long allocationsBefore = g_allocations.load();
    for (auto _ : state) director.step(1.0f / 60);
    long allocations = g_allocations.load() - allocationsBefore;
    auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["ns_per_action"] = benchmark::Counter(
        frames * kNodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director.reset();
}
BENCHMARK(BM_StepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

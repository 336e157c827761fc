// The cost of a frame of a busy scene: 2,000 turned, tinted sprites and four
// particle systems of 200 particles.
//  - SceneBatches / FlatFill: walking the tree into draw batches (a canvas
//    that only keeps the vertices) against a plain loop filling the same
//    vertex arrays. Target: SceneBatches <= 2 x FlatFill.
//  - GlFrame / GlFloor (need a display: run under xvfb-run -a): the whole
//    frame at 1920 x 1080 through SDL's OpenGL renderer against one
//    SDL_RenderGeometry call of the same quads. Target: GlFrame <= 1.15 x GlFloor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/director.h"
#include "engine/media/image_texture.h"
#include "engine/media/particle_system.h"
#include "engine/media/sdl_canvas.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/platform/sdl/window_platform.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kSystems = 4;
constexpr int kParticles = 200;

ImageTexture* picture() {
    static RefPtr<ImageTexture> t;
    if (!t) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xFFFFFFFF);
        t = ImageTexture::createFromSurface(s, 2.0f, "bench.png");
    }
    return t.get();
}

// Builds the scene on the shared director at a 1920 x 1080 frame.
Scene* buildScene() {
    Director& d = Director::shared();
    d.reset();
    d.screen().setFrameSize({1920, 1080});
    d.screen().setDesignResolution({1024, 768}, ResolutionPolicy::NoBorder);
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(picture());
        s->setPosition(static_cast<float>(i * 37 % 1024), static_cast<float>(i * 53 % 768));
        s->setRotation(static_cast<float>(i % 360));
        s->setColor({static_cast<uint8_t>(i), 200, static_cast<uint8_t>(255 - i % 256)});
        s->setOpacity(200);
        layer->addChild(s);
    }
    ParticleConfig c;
    c.totalParticles = kParticles;
    c.life = 2;
    c.emissionRate = 1000;
    c.speedVariance = 50;
    c.angleVariance = 180;
    for (int k = 0; k < kSystems; ++k) {
        ParticleSystem* p = ParticleSystem::createWithConfig(c, "bench");
        p->setPosition(200.0f + 200.0f * static_cast<float>(k), 400);
        p->setSeed(static_cast<uint64_t>(k));
        p->update(0.5f);
        scene->addChild(p);
    }
    d.runWithScene(scene);
    return scene;
}

// Keeps the batches' vertices, as a renderer would before submitting them.
class NullCanvas : public Canvas {
  public:
    void drawTriangles(const Texture*, BlendMode, const Vertex* v, int n, const uint16_t* idx,
                       int ni) override {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), v, v + n);
        for (int i = 0; i < ni; ++i) indices.push_back(base + idx[i]);
    }
    void pushClip(Rect) override {}
    void popClip() override {}
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

struct FlatQuad {
    Affine world;
    Vertex tint;
};

// The same quads as the scene, as a flat list of world transforms.
std::vector<FlatQuad> flatQuads() {
    std::vector<FlatQuad> quads;
    for (int i = 0; i < kSprites + kSystems * kParticles; ++i) {
        float r = static_cast<float>(i % 360) * 3.14159f / 180;
        Affine a{std::cos(r),
                 -std::sin(r),
                 std::sin(r),
                 std::cos(r),
                 static_cast<float>(i * 37 % 1024),
                 static_cast<float>(i * 53 % 768)};
        quads.push_back({a, Vertex{0, 0, 0, 0, static_cast<uint8_t>(i), 200, 55, 200}});
    }
    return quads;
}

void fillFlat(const std::vector<FlatQuad>& quads, NullCanvas& out) {
    static const Vec2 corners[4] = {{-16, -16}, {16, -16}, {-16, 16}, {16, 16}};
    static const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    static const uint16_t q[6] = {0, 1, 2, 2, 1, 3};
    for (const FlatQuad& f : quads) {
        int base = static_cast<int>(out.vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 w = f.world.apply(corners[i]);
            Vertex v = f.tint;
            v.x = w.x;
            v.y = w.y;
            v.u = us[i];
            v.v = vs[i];
            out.vertices.push_back(v);
        }
        for (uint16_t i : q) out.indices.push_back(base + i);
    }
}

void SceneBatches(benchmark::State& state) {
    buildScene();
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.vertices.clear();
        canvas.indices.clear();
        Director::shared().drawFrame(canvas);
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(canvas.vertices.size() / 4);
    Director::shared().reset();
}
BENCHMARK(SceneBatches)->Unit(benchmark::kMicrosecond);

void FlatFill(benchmark::State& state) {
    auto quads = flatQuads();
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.vertices.clear();
        canvas.indices.clear();
        fillFlat(quads, canvas);
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(canvas.vertices.size() / 4);
}
BENCHMARK(FlatFill)->Unit(benchmark::kMicrosecond);

std::unique_ptr<WindowPlatform>& window() {
    static std::unique_ptr<WindowPlatform> w;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (std::getenv("DISPLAY")) {
            WindowOptions o;
            o.frameSize = {1920, 1080};
            o.vsync = false;
            w = WindowPlatform::open(o);
        }
    }
    return w;
}

void GlFrame(benchmark::State& state) {
    auto& w = window();
    if (!w) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    buildScene();
    for (auto _ : state) w->present(Director::shared());
    state.counters["calls"] = w->lastFrameDrawCalls();
    state.SetLabel(w->rendererName());
    Director::shared().reset();
}
BENCHMARK(GlFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void GlFloor(benchmark::State& state) {
    auto& w = window();
    if (!w) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    // The scene's own quads, captured once, so both sides fill the same pixels.
    buildScene();
    Director& d = Director::shared();
    NullCanvas quads;
    d.drawFrame(quads);
    Affine toPixel = SdlCanvas::screenMapping(d.screen());
    std::vector<SDL_Vertex> sv;
    for (const Vertex& v : quads.vertices) {
        Vec2 p = toPixel.apply({v.x, v.y});
        sv.push_back(SDL_Vertex{{p.x, p.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
    }
    SDL_Renderer* r = w->renderer();
    SDL_Texture* tex = picture()->textureFor(r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, tex, sv.data(), static_cast<int>(sv.size()), quads.indices.data(),
                           static_cast<int>(quads.indices.size()));
        SDL_RenderPresent(r);
    }
    d.reset();
}
BENCHMARK(GlFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// The window goes before the process's statics do, while SDL is still whole.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Director::shared().reset();
    window().reset();
    return 0;
}

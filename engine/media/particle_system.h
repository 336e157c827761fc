// Fire, smoke, sparkles: many small pictures born at an emitter and moved,
// grown and faded over their lives. Loaded from a ".plist" description; runs
// on its node's clock (so it pauses with the node) and draws as one batch.
// Randomness comes from its own generator, seeded from lrand48() when it is
// made, so a run started with a fixed seed replays exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/media/particle_config.h"
#include "engine/nodes/node.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    // `file` relative to the resource root. Null, with a log line naming the
    // file, when it is missing, not XML or has no top-level <dict>. A texture
    // that cannot be loaded falls back to the soft dot (logged).
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            const std::string& name = {});

    ParticleSystem();
    ~ParticleSystem() override;
    using Node::init;
    bool init(const ParticleConfig& config, const std::string& name);

    // Stops emitting; the particles alive finish their lives.
    void stop();
    // Starts over: no particles, emitting from the beginning of its duration.
    void reset();
    // Emitting (not stopped and the duration not over).
    bool isActive() const { return active_; }
    // Once inactive with no particles left, the system removes itself.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool autoRemoveOnFinish() const { return autoRemove_; }

    // Births spread +- this far around the emitter, in points.
    void setPositionVariance(Vec2 v);
    Vec2 positionVariance() const { return {config_.positionVarianceX, config_.positionVarianceY}; }
    // The pool's size; particles beyond it are dropped. Negative counts as 0.
    void setTotalParticles(int count);
    int totalParticles() const { return config_.totalParticles; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const ParticleConfig& config() const { return config_; }
    Texture* texture() const { return texture_.get(); }

    // Replaces the generator's seed (tests; replays use lrand48's seed).
    void setSeed(uint64_t seed);

    struct Particle {
        Vec2 position;  // parent space
        Vec2 velocity;
        float r, g, b, a;
        float dr, dg, db, da;
        float size, dsize;
        float rotation, spin;
        float life;  // seconds left
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void update(float dt) override;
    void draw(DrawContext& ctx) override;
    const char* className() const override { return "ParticleSystem"; }
    std::string imageFile() const override { return file_; }

  private:
    void emit();
    float random11();

    ParticleConfig config_;
    std::string file_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    uint64_t rng_ = 0;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool burstPending_ = false;
    bool autoRemove_ = false;
};

}  // namespace engine

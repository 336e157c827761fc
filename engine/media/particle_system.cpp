/*
 * Simulates a pool of particles and draws them as textured quads. Setup copies the description,
 * picks a texture, seeds the generator and resets the pool; each update then gives birth, ages and
 * moves, and draw only reads the result. Particles are kept in the parent's coordinates from
 * birth, so moving the node shifts where new ones appear and leaves the living ones on their way.
 * Births draw their random numbers from one generator in a fixed order, so the same seed, settings
 * and time steps repeat the same run.
 */
#include "engine/media/particle_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/media/image_texture.h"
#include "engine/media/resources.h"
#include "engine/media/texture_cache.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// uint16 indices: at most this many quads go in one drawTriangles call (the
// canvas still joins the calls into one submission).
constexpr int kQuadsPerCall = 16000;

// A 32-pixel white dot fading to clear at its rim, for systems without a picture.
Texture* softDot() {
    // Built on first use and then shared by the systems that need it. If the surface cannot be
    // made, nothing is stored and the next call tries again.
    static RefPtr<ImageTexture> dot;
    if (!dot) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The half samples pixel centres, which makes the dot symmetric: column 0 gives
                // -15.5/16 and column 31 gives +15.5/16. In the corners the distance passes 1, and
                // the clamp below makes them fully clear.
                float dx = (static_cast<float>(x) + 0.5f - 16) / 16,
                      dy = (static_cast<float>(y) + 0.5f - 16) / 16;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Rows are stepped by pitch, in bytes, since a surface row may be longer than its
                // 32 * 4 bytes of pixels.
                uint8_t* p = px + y * s->pitch + x * 4;
                p[0] = p[1] = p[2] = 255;
                // Squaring makes the fade steeper near the middle and gentler at the rim: halfway
                // out, 0.5 becomes 0.25 and is stored as 63.
                p[3] = static_cast<uint8_t>(a * a * 255);
            }
        }
        dot = ImageTexture::createFromSurface(s, 1.0f, "");
    }
    return dot.get();
}

// Rounds to the nearest byte, so 0.5 gives 128. Values outside 0 to 1 are held to the ends,
// because converting an out-of-range float to uint8_t is undefined.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;  // NaN too: a float that is not a number has no byte
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

ParticleSystem::ParticleSystem() {
    setAnchor({0.5f, 0.5f});
}
ParticleSystem::~ParticleSystem() = default;

// Null only when the description cannot be loaded; a missing picture is no failure, since init
// falls back to the dot.
ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto config = loadParticleConfig(resourcePath(file));
    if (!config) return nullptr;
    return createWithConfig(*config, file);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                 const std::string& name) {
    return createAutoreleased<ParticleSystem>(config, name);
}

bool ParticleSystem::init(const ParticleConfig& config, const std::string& name) {
    config_ = config;
    file_ = name;
    if (!config_.texture.empty()) {
        texture_ = TextureCache::shared().add(config_.texture);
        if (!texture_)
            logWarning("particles '%s': using a plain dot instead of '%s'", name.c_str(),
                       config_.texture.c_str());
    }
    if (!texture_) texture_ = softDot();
    // Each system gets its own seed from lrand48. A caller who wants a repeatable run sets the
    // seed after creation and before the first update, as nothing is born during init.
    setSeed(static_cast<uint64_t>(lrand48()));
    reset();
    scheduleUpdate();
    return true;
}

void ParticleSystem::setSeed(uint64_t seed) {
    // splitmix64 of the seed, so nearby seeds start far apart; never 0.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The low bit is forced on because xorshift can never leave a zero state: random11 would then
    // return -1 for ever.
    rng_ = (z ^ (z >> 31)) | 1;
}

// Returns a value from -1 up to but not including 1. The top 24 bits fit a float exactly; divided
// by 2^23 they span 0 to just under 2, and a middle value of 2^23 gives 0.
float ParticleSystem::random11() {
    // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(r >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

// Ends births only. Living particles play out, and once the last is gone update may remove the
// node.
void ParticleSystem::stop() {
    active_ = false;
    burstPending_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::reset() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // A rate of exactly 0 with a limited duration means the whole pool at once, on the next
    // update. With an endless duration, a rate of 0 emits nothing. The generator is not reseeded
    // here, so a second run differs from the first.
    burstPending_ = config_.emissionRate == 0 && config_.duration >= 0;
}

void ParticleSystem::setPositionVariance(Vec2 v) {
    config_.positionVarianceX = v.x;
    config_.positionVarianceY = v.y;
}

void ParticleSystem::setTotalParticles(int count) {
    // When the pool shrinks, the particles at the end of the vector go. These need not be the
    // youngest, because update swaps particles around.
    config_.totalParticles = std::max(0, count);
    if (particleCount() > config_.totalParticles)
        particles_.resize(static_cast<size_t>(config_.totalParticles));
}

// Appends one particle and leaves the pool limit to the caller. The order of the random11 calls
// decides what a seed looks like: adding, dropping or moving one changes the particles that
// follow.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    // Set first because the rates of change below divide by it. A life of 0 is possible; its rates
    // are then 0 and the particle is removed in the same update.
    p.life = std::max(0.0f, c.life + c.lifeVariance * random11());
    p.position = position() + Vec2{c.offsetX + c.positionVarianceX * random11(),
                                   c.offsetY + c.positionVarianceY * random11()};
    float angle = (c.angle + c.angleVariance * random11()) * kPi / 180.0f;
    float speed = c.speed + c.speedVariance * random11();
    p.velocity = Vec2{std::cos(angle) * speed, std::sin(angle) * speed};

    // Picks a start and an end value, clamps both, and stores the change per second that joins
    // them over the particle's life. Alpha from 1 to 0 over 2 seconds gives a delta of -0.5.
    auto channel = [&](float start, float startVar, float end, float endVar, float* value,
                       float* delta) {
        float s = std::clamp(start + startVar * random11(), 0.0f, 1.0f);
        float e = std::clamp(end + endVar * random11(), 0.0f, 1.0f);
        *value = s;
        *delta = p.life > 0 ? (e - s) / p.life : 0;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.endColor.r, c.endColorVariance.r, &p.r,
            &p.dr);
    channel(c.startColor.g, c.startColorVariance.g, c.endColor.g, c.endColorVariance.g, &p.g,
            &p.dg);
    channel(c.startColor.b, c.startColorVariance.b, c.endColor.b, c.endColorVariance.b, &p.b,
            &p.db);
    channel(c.startColor.a, c.startColorVariance.a, c.endColor.a, c.endColorVariance.a, &p.a,
            &p.da);

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    // A negative end size takes the start size already varied, so the particle does not change
    // size. Otherwise 32 shrinking to 8 over 2 seconds gives a dsize of -12.
    float endSize =
        c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVariance * random11());
    p.dsize = p.life > 0 ? (endSize - p.size) / p.life : 0;
    p.rotation = 0;
    p.spin = c.spin + c.spinVariance * random11();
    particles_.push_back(p);
}

// Births come before ageing, so a new particle is already moved by the full dt when it is first
// drawn.
void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    const int total = config_.totalParticles;
    if (active_) {
        if (burstPending_) {
            burstPending_ = false;
            while (particleCount() < total) emit();
        } else {
            float rate = config_.effectiveEmissionRate();
            if (rate > 0) {
                // The fraction of a birth is carried between frames. At 50 per second and a dt of
                // 0.016 each frame adds 0.8: the first emits nothing, the second reaches 1.6,
                // emits one and keeps 0.6.
                emitCounter_ += dt * rate;
                // A long frame must not leave a backlog that floods the pool later.
                emitCounter_ = std::min(emitCounter_, static_cast<float>(total) + 1);
                while (emitCounter_ >= 1 && particleCount() < total) {
                    emit();
                    emitCounter_ -= 1;
                }
                // With a full pool at most one birth stays owed, so freed slots are refilled at
                // the normal rate instead of all at once.
                if (particleCount() >= total) emitCounter_ = std::min(emitCounter_, 1.0f);
            }
        }
        elapsed_ += dt;
        // Tested after the births, so a burst with a duration of 0 still fires once before the
        // system goes inactive.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }

    // Age and move; dead particles are swapped out (order does not matter).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The index stays put, so the particle moved into this slot is aged in the same pass.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity is changed before position, so gravity already acts on this step's movement;
        // swapping the two would alter the paths.
        p.velocity += Vec2{config_.gravityX, config_.gravityY} * dt;
        p.position += p.velocity * dt;
        p.r += p.dr * dt;
        p.g += p.dg * dt;
        p.b += p.db * dt;
        p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.dsize * dt);
        p.rotation += p.spin * dt;
        ++i;
    }

    if (!active_ && particles_.empty() && autoRemove_ && parent()) {
        // Removal may drop the last reference; let it die after this frame.
        retain();
        // Balances the retain above. Both must come before the removal, so that this object
        // outlives the call.
        autorelease();
        removeFromParent(true);
    }
}

void ParticleSystem::draw(DrawContext& ctx) {
    if (particles_.empty() || !texture_) return;
    // Particles live in the parent's space: undo this node's own placement.
    Affine toWorld = parentTransform().inverse().concat(ctx.transform);
    const BlendMode blend = config_.additive ? BlendMode::Additive : BlendMode::Alpha;
    const float tint[3] = {ctx.color.r / 255.0f, ctx.color.g / 255.0f, ctx.color.b / 255.0f};
    const float opacity = ctx.opacity / 255.0f;

    // A texture holding only part of its picture draws that part of each
    // particle's square: its corners as shares of the side, from the centre
    // (x right, y up), and its texture coordinates.
    float sx0 = -0.5f, sx1 = 0.5f, sy0 = -0.5f, sy1 = 0.5f;
    Rect held{0, 0, 1, 1};
    const bool whole = texture_->holdsWhole();
    if (!whole) {
        Rect share;
        // No part of the picture is held, so there is nothing to draw.
        if (!heldPart(*texture_, Rect{0, 0, 1, 1}, share, held)) return;
        sx0 = share.minX() - 0.5f;
        sx1 = share.maxX() - 0.5f;
        // Shares count downwards from the top while the square's y counts up, hence the swap: a
        // held top half, share 0 to 0.5, gives sy0 = 0 and sy1 = 0.5.
        sy0 = 0.5f - share.maxY();
        sy1 = 0.5f - share.minY();
    }
    const float heldUs[4] = {held.minX(), held.maxX(), held.minX(), held.maxX()};
    // The corners start with the bottom pair, which takes the larger v because v runs down the
    // picture.
    const float heldVs[4] = {held.maxY(), held.maxY(), held.minY(), held.minY()};

    size_t n = particles_.size();
    // Sized for the largest batch; a shorter last batch overwrites the front, and count limits
    // what is sent.
    vertices_.resize(std::min<size_t>(n, kQuadsPerCall) * 4);
    indices_.resize(std::min<size_t>(n, kQuadsPerCall) * 6);
    for (size_t start = 0; start < n; start += kQuadsPerCall) {
        size_t count = std::min<size_t>(kQuadsPerCall, n - start);
        for (size_t k = 0; k < count; ++k) {
            const Particle& p = particles_[start + k];
            float half = p.size * 0.5f;
            // Clockwise turn on screen, y up: rotate by -rotation.
            float rad = -p.rotation * kPi / 180.0f;
            // Half the side is folded into both factors, so the corners are plain sums. A size of
            // 32 without rotation gives corners at -16 and +16, in the order bottom left, bottom
            // right, top left, top right.
            float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
            Vec2 corner[4] = {
                {-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}};
            float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
            if (!whole) {
                // The same turn of the held part's corners.
                const float c = std::cos(rad) * p.size, s = std::sin(rad) * p.size;
                const Vec2 local[4] = {{sx0, sy0}, {sx1, sy0}, {sx0, sy1}, {sx1, sy1}};
                for (int i = 0; i < 4; ++i) {
                    // Scaled by the full size, not half, since the local corners are already
                    // shares from -0.5 to 0.5.
                    corner[i] = {local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c};
                    us[i] = heldUs[i];
                    vs[i] = heldVs[i];
                }
            }
            uint8_t r = toByte(p.r * tint[0]), g = toByte(p.g * tint[1]), b = toByte(p.b * tint[2]);
            uint8_t a = toByte(p.a * opacity);
            for (int i = 0; i < 4; ++i) {
                Vec2 w = toWorld.apply(p.position + corner[i]);
                vertices_[k * 4 + i] = Vertex{w.x, w.y, us[i], vs[i], r, g, b, a};
            }
            // Indices count from the start of the batch, because the vertex buffer is refilled for
            // each one. A full batch has 64000 vertices, so the highest index, 63999, fits in 16
            // bits.
            auto base = static_cast<uint16_t>(k * 4);
            uint16_t* q = &indices_[k * 6];
            q[0] = base;
            q[1] = base + 1;
            q[2] = base + 2;
            q[3] = base + 2;
            q[4] = base + 1;
            q[5] = base + 3;
        }
        // Skips this batch only; later ones may still be visible.
        if (!ctx.canvas.mayShow(vertices_.data(), static_cast<int>(count * 4))) continue;
        ctx.canvas.drawTriangles(texture_.get(), blend, vertices_.data(),
                                 static_cast<int>(count * 4), indices_.data(),
                                 static_cast<int>(count * 6));
    }
}

}  // namespace engine

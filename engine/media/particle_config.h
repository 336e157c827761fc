// A particle system's description as read from a ".plist" property list.
// Missing keys keep the defaults below; unknown keys are ignored.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct ParticleColor {
    float r, g, b, a;  // 0-1
};

struct ParticleConfig {
    std::string texture;  // empty: a small soft dot
    bool additive = false;
    int totalParticles = 100;
    float emissionRate = -1;  // < 0: totalParticles / life
    float duration = -1;      // -1: forever
    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float gravityX = 0, gravityY = 0;     // points / s^2, y up
    float startSize = 32, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1: keep the start size
    ParticleColor startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float positionVarianceX = 0, positionVarianceY = 0;
    float offsetX = 0, offsetY = 0;    // births this far from the emitter, in points
    float spin = 0, spinVariance = 0;  // degrees per second

    // The rate actually used: the given one, or the pool over the lifetime.
    float effectiveEmissionRate() const;
};

// The bounds a description is held to when read: a value past one is
// clamped to it, with one log line per file and key. Numbers that are not
// finite count as unusable and keep the default.
struct ParticleLimits {
    double maxParticles = 2000;
    double maxEmissionRate = 10000;      // per second
    double maxDuration = 86400;          // seconds
    double maxLife = 60;                 // seconds
    double maxSpeed = 10000;             // points per second
    double maxAngle = 3600;              // degrees
    double maxGravity = 10000;           // points per second squared
    double maxSize = 1024;               // points: a design screen across
    double maxPositionVariance = 10000;  // points
    double maxSpin = 36000;              // degrees per second
};
inline constexpr ParticleLimits particleLimits{};

// Parses the XML text of a description. `name` only labels the log lines.
// Not XML, or no top-level <dict>: a log line naming `name` and nullopt.
// Values are held to particleLimits.
std::optional<ParticleConfig> parseParticleConfig(const std::string& xml, const std::string& name);

// Reads and parses a description file (a full path).
std::optional<ParticleConfig> loadParticleConfig(const std::string& path);

}  // namespace engine

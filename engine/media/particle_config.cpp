/*
 * Turns the XML text of a particle description into a ParticleConfig. The loader reads the file
 * and hands its bytes to the parser, which walks the key and value pairs of the top-level dict and
 * writes each usable value over a default. The small readers refuse values of the wrong shape and
 * clampTo holds the rest to particleLimits. Trouble with the document as a whole gives nullopt,
 * while a bad value costs only its own key. The one state kept between calls is the set of clamp
 * reports already logged.
 */
#include "engine/media/particle_config.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Takes the leading number of a <real> or <integer> element; text after the number is ignored, so
// "12abc" reads as 12. On failure *out is left untouched.
bool readNumber(const pugi::xml_node& value, double* out) {
    const char* tag = value.name();
    if (std::strcmp(tag, "real") != 0 && std::strcmp(tag, "integer") != 0) return false;
    const char* text = value.child_value();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // An unmoved end pointer means there was no number at all, as with an empty element. The
    // finite test is needed because strtod accepts "inf" and "nan" and returns infinity for
    // something like 1e999.
    if (end == text || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Which (file, key) pairs were already reported clamped: a description is
// loaded again for every fire on the screen, the log line is wanted once.
bool firstClampReport(const std::string& name, const std::string& key) {
    static std::set<std::pair<std::string, std::string>> reported;
    // The second member is true only when the pair was not in the set yet, so the test and the
    // record are one step.
    return reported.emplace(name, key).second;
}

// Expects a finite v, which readNumber guarantees: a NaN would fail both comparisons and pass
// through std::clamp unchanged. With bounds 0 to 1024, 5000 becomes 1024 and -3 becomes 0, each
// logged only if this name and key were not reported before.
float clampTo(double v, double lo, double hi, const std::string& name, const std::string& key) {
    if (v >= lo && v <= hi) return static_cast<float>(v);
    double c = std::clamp(v, lo, hi);
    if (firstClampReport(name, key)) {
        logWarning("particles '%s': key '%s' is %g, outside %g..%g; using %g", name.c_str(),
                   key.c_str(), v, lo, hi, c);
    }
    return static_cast<float>(c);
}

// Wants an array of exactly four numbers, taken as r, g, b, a. *out is written only after all four
// were read, so a refused colour keeps its whole default rather than a mix. The channels share one
// key for reporting, so several out-of-range channels give one log line.
bool readColor(const pugi::xml_node& value, ParticleColor* out, double lo, const std::string& name,
               const std::string& key) {
    if (std::strcmp(value.name(), "array") != 0) return false;
    double c[4];
    int n = 0;
    for (pugi::xml_node item : value.children()) {
        // Comments and stray text between the elements are nodes too and must not count as
        // channels.
        if (item.type() != pugi::node_element) continue;
        // The count is tested first so that a fifth element is refused before anything is stored
        // past the end of c.
        if (n == 4 || !readNumber(item, &c[n])) return false;
        ++n;
    }
    if (n != 4) return false;
    *out = {clampTo(c[0], lo, 1, name, key), clampTo(c[1], lo, 1, name, key),
            clampTo(c[2], lo, 1, name, key), clampTo(c[3], lo, 1, name, key)};
    return true;
}

}  // namespace

// A given rate, zero included, is returned as it is. Otherwise 100 particles with a life of 2 give
// 50 per second, a life of 0.001 would give 100000 and is cut to 10000, and a life of 0 uses the
// particle count itself as the rate.
float ParticleConfig::effectiveEmissionRate() const {
    if (emissionRate >= 0) return emissionRate;
    // A life near zero must not make the rate overflow.
    double rate = life > 0 ? totalParticles / static_cast<double>(life) : totalParticles;
    return static_cast<float>(std::min(rate, particleLimits.maxEmissionRate));
}

std::optional<ParticleConfig> parseParticleConfig(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        logWarning("particles '%s': not a readable property list (%s)", name.c_str(),
                   parsed.description());
        return std::nullopt;
    }
    // The usual <plist> wrapper is optional: a bare <dict> at the root is accepted as well. A
    // missing plist gives a null node, whose child is null again, so the chain needs no check in
    // between.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        logWarning("particles '%s': no top-level <dict>", name.c_str());
        return std::nullopt;
    }

    ParticleConfig c;
    const ParticleLimits& L = particleLimits;
    struct NumberKey {
        const char* key;
        float* field;
        double lo, hi;
    };
    // Each row ties a key to its field in c and its bounds, so a new numeric key needs only a row
    // here. The rows point into the local c and are good only during this call. A rate of -500 is
    // clamped to -1, which keeps its meaning because readers test only the sign.
    const NumberKey numbers[] = {
        // Any negative rate means "the pool over the lifetime", any negative
        // duration "forever", any negative end size "keep the start size".
        {"emissionRate", &c.emissionRate, -1, L.maxEmissionRate},
        {"duration", &c.duration, -1, L.maxDuration},
        {"life", &c.life, 0, L.maxLife},
        {"lifeVariance", &c.lifeVariance, -L.maxLife, L.maxLife},
        {"speed", &c.speed, -L.maxSpeed, L.maxSpeed},
        {"speedVariance", &c.speedVariance, -L.maxSpeed, L.maxSpeed},
        {"angle", &c.angle, -L.maxAngle, L.maxAngle},
        {"angleVariance", &c.angleVariance, -L.maxAngle, L.maxAngle},
        {"gravityX", &c.gravityX, -L.maxGravity, L.maxGravity},
        {"gravityY", &c.gravityY, -L.maxGravity, L.maxGravity},
        {"startSize", &c.startSize, 0, L.maxSize},
        {"startSizeVariance", &c.startSizeVariance, -L.maxSize, L.maxSize},
        {"endSize", &c.endSize, -1, L.maxSize},
        {"endSizeVariance", &c.endSizeVariance, -L.maxSize, L.maxSize},
        {"positionVarianceX", &c.positionVarianceX, -L.maxPositionVariance, L.maxPositionVariance},
        {"positionVarianceY", &c.positionVarianceY, -L.maxPositionVariance, L.maxPositionVariance},
        {"offsetX", &c.offsetX, -L.maxPositionVariance, L.maxPositionVariance},
        {"offsetY", &c.offsetY, -L.maxPositionVariance, L.maxPositionVariance},
        {"spin", &c.spin, -L.maxSpin, L.maxSpin},
        {"spinVariance", &c.spinVariance, -L.maxSpin, L.maxSpin},
    };
    const struct {
        const char* key;
        ParticleColor* field;
        double lo;  // variances spread both ways
    } colors[] = {
        {"startColor", &c.startColor, 0},
        {"startColorVariance", &c.startColorVariance, -1},
        {"endColor", &c.endColor, 0},
        {"endColorVariance", &c.endColorVariance, -1},
    };

    // A value is the next element after its key. If a key lacks one and another key follows, that
    // <key> element is taken as the value and refused by its tag; the loop then still reads the
    // second key normally. When a key appears twice, the later usable value wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string k = key.child_value();
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // A last key with nothing after it ends the walk; what was read so far is kept.
        if (!value) break;
        // Two flags, so that an unknown key passes silently while a known key with a bad value is
        // logged.
        bool known = false, ok = true;
        for (const NumberKey& n : numbers) {
            if (k == n.key) {
                known = true;
                double v = 0;
                ok = readNumber(value, &v);
                if (ok) *n.field = clampTo(v, n.lo, n.hi, name, k);
            }
        }
        for (const auto& col : colors) {
            if (k == col.key) {
                known = true;
                ok = readColor(value, col.field, col.lo, name, k);
            }
        }
        if (k == "texture") {
            known = true;
            ok = std::strcmp(value.name(), "string") == 0;
            if (ok) c.texture = value.child_value();
        } else if (k == "blend") {
            known = true;
            std::string b = value.child_value();
            ok = b == "alpha" || b == "additive";
            if (ok) c.additive = b == "additive";
        } else if (k == "totalParticles") {
            known = true;
            double v = 0;
            // A count below zero is no count at all (the default), a huge one is clamped.
            ok = readNumber(value, &v) && v >= 0;
            // Rounded down and clamped before the cast, so the value fits an int: 12.7 gives 12
            // and 5000 gives 2000.
            if (ok)
                c.totalParticles =
                    static_cast<int>(clampTo(std::floor(v), 0, L.maxParticles, name, k));
        }
        if (known && !ok) {
            logWarning("particles '%s': key '%s' has an unusable value; using the default",
                       name.c_str(), k.c_str());
        }
    }
    return c;
}

std::optional<ParticleConfig> loadParticleConfig(const std::string& path) {
    FileBytes file = readCheckedFile(path, FileKind::Particles);
    if (!file.ok()) {
        logWarning("particles '%s' %s", path.c_str(), file.problem.c_str());
        return std::nullopt;
    }
    // The full path serves as the name, so clamp reports are kept apart by path.
    return parseParticleConfig(file.bytes, path);
}

}  // namespace engine

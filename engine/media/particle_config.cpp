#include "engine/media/particle_config.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

bool readNumber(const pugi::xml_node& value, float* out) {
    const char* tag = value.name();
    if (std::strcmp(tag, "real") != 0 && std::strcmp(tag, "integer") != 0) return false;
    const char* text = value.child_value();
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text) return false;
    *out = static_cast<float>(v);
    return true;
}

bool readColor(const pugi::xml_node& value, ParticleColor* out) {
    if (std::strcmp(value.name(), "array") != 0) return false;
    float c[4];
    int n = 0;
    for (pugi::xml_node item : value.children()) {
        if (item.type() != pugi::node_element) continue;
        if (n == 4 || !readNumber(item, &c[n])) return false;
        ++n;
    }
    if (n != 4) return false;
    *out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

float ParticleConfig::effectiveEmissionRate() const {
    if (emissionRate >= 0) return emissionRate;
    return life > 0 ? static_cast<float>(totalParticles) / life : static_cast<float>(totalParticles);
}

std::optional<ParticleConfig> parseParticleConfig(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("particles '%s': not a readable property list (%s)", name.c_str(), parsed.description());
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        log("particles '%s': no top-level <dict>", name.c_str());
        return std::nullopt;
    }

    ParticleConfig c;
    struct NumberKey {
        const char* key;
        float* field;
    };
    const NumberKey numbers[] = {
        {"emissionRate", &c.emissionRate},
        {"duration", &c.duration},
        {"life", &c.life},
        {"lifeVariance", &c.lifeVariance},
        {"speed", &c.speed},
        {"speedVariance", &c.speedVariance},
        {"angle", &c.angle},
        {"angleVariance", &c.angleVariance},
        {"gravityX", &c.gravityX},
        {"gravityY", &c.gravityY},
        {"startSize", &c.startSize},
        {"startSizeVariance", &c.startSizeVariance},
        {"endSize", &c.endSize},
        {"endSizeVariance", &c.endSizeVariance},
        {"positionVarianceX", &c.positionVarianceX},
        {"positionVarianceY", &c.positionVarianceY},
        {"spin", &c.spin},
        {"spinVariance", &c.spinVariance},
    };
    const struct {
        const char* key;
        ParticleColor* field;
    } colors[] = {
        {"startColor", &c.startColor},
        {"startColorVariance", &c.startColorVariance},
        {"endColor", &c.endColor},
        {"endColorVariance", &c.endColorVariance},
    };

    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string k = key.child_value();
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) break;
        bool known = false, ok = true;
        for (const NumberKey& n : numbers) {
            if (k == n.key) {
                known = true;
                ok = readNumber(value, n.field);
            }
        }
        for (const auto& col : colors) {
            if (k == col.key) {
                known = true;
                ok = readColor(value, col.field);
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
            float v = 0;
            ok = readNumber(value, &v) && v >= 0 && v <= 100000;
            if (ok) c.totalParticles = static_cast<int>(v);
        }
        if (known && !ok) {
            log("particles '%s': key '%s' has an unusable value; using the default", name.c_str(),
                k.c_str());
        }
    }
    if (c.life < 0) c.life = 0;
    return c;
}

std::optional<ParticleConfig> loadParticleConfig(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("particles '%s': file not found", path.c_str());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseParticleConfig(text.str(), path);
}

}  // namespace engine

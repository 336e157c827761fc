// Any bytes as a particle description: parsed, run for a few frames and drawn
// onto a small picture. Crashes, sanitizer reports and leaks are findings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/media/particle_config.h"
#include "engine/media/particle_system.h"
#include "engine/media/render_image.h"
#include "engine/nodes/node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = engine::parseParticleConfig(
        std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!config) return 0;
    // Pictures come from the resource folder; what is under test here is the
    // description, drawn with the built-in dot.
    config->texture.clear();
    srand48(static_cast<long>(size));
    {
        engine::RefPtr<engine::Node> parent(engine::Node::create());
        engine::ParticleSystem* p = engine::ParticleSystem::createWithConfig(*config, "fuzz.plist");
        parent->addChild(p);
        p->setPosition(48, 32);
        engine::RenderImage* image = engine::RenderImage::create({96, 64}, 1.0f);
        if (!image) std::abort();
        const float steps[] = {0.0f, 1.0f / 60, 0.1f, 0.5f, 2.0f};
        for (float dt : steps) {
            p->update(dt);
            image->draw(parent.get());
        }
        if (p->particleCount() > config->totalParticles) std::abort();
        parent->removeAllChildren();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}

#include "engine/platform/web/web_motion.h"

#include <emscripten.h>

#include "engine/platform/web/web_platform.h"

namespace {

// Where there is no sensor Chromium still sends motion events, with null
// readings: those are "no tilt", never a tilt of zero, so they are dropped
// here and the game keeps steering by finger or keys.
// clang-format off
EM_JS(void, firecrew_listen_for_motion, (), {
    if (Module.firecrewMotionListening) return;
    Module.firecrewMotionListening = true;
    const screenAngle = function() {
        const o = screen.orientation;
        if (o && typeof o.angle === 'number') return o.angle;
        // Older Safari: only the window's own, -90 for a turn to the right.
        return typeof window.orientation === 'number' ? window.orientation : 0;
    };
    window.addEventListener('devicemotion', function(e) {
        const g = e.accelerationIncludingGravity;
        if (!g || typeof g.x !== 'number' || typeof g.y !== 'number' || typeof g.z !== 'number') return;
        if (!isFinite(g.x) || !isFinite(g.y) || !isFinite(g.z)) return;
        if (Module._firecrew_web_motion) Module._firecrew_web_motion(g.x, g.y, g.z, screenAngle());
    });
});

EM_JS(int, firecrew_touch_is_the_way, (), {
    const coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
    const fine = window.matchMedia && matchMedia('(any-pointer: fine)').matches;
    return (coarse || (navigator.maxTouchPoints > 0 && !fine)) ? 1 : 0;
});
// clang-format on

}  // namespace

namespace engine {

void listenForMotion() {
    firecrew_listen_for_motion();
}

bool touchIsTheWay() {
    return firecrew_touch_is_the_way() != 0;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void firecrew_web_motion(double x, double y, double z, int angle) {
    engine::WebPlatform::motionReading(x, y, z, angle);
}

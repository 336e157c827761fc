/*
 * Starts SDL_image and SDL_ttf on first request and remembers each outcome.
 */
#include "engine/media/sdl_setup.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"

namespace engine {

bool ensureImageLibrary() {
    // The static's initialiser runs once, even when threads race here, so a failure is logged once
    // and not retried.
    static const bool ok = [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init leaves stale errors behind; only the returned flags count.
        if ((IMG_Init(wanted) & wanted) != wanted) {
            logWarning("pictures: SDL_image could not start PNG and JPEG support");
            return false;
        }
        return true;
    }();
    return ok;
}

bool ensureTextLibrary() {
    static const bool ok = [] {
        // TTF_Init counts its calls; one already made elsewhere is not repeated.
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            logWarning("text: SDL_ttf could not start: %s", SDL_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

}  // namespace engine

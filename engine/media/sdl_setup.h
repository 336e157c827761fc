// One-time start of the SDL libraries the media layer uses. Each is safe to
// call any number of times and needs no display.
#pragma once

namespace engine {

// SDL_image with PNG and JPEG. Returns false (logged once) if it cannot start.
bool ensureImageLibrary();
// SDL_ttf. Returns false (logged once) if it cannot start.
bool ensureTextLibrary();

}  // namespace engine

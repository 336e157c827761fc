// What the page's own tests ask the game while it plays in the page: the
// whole stage as the runner's dump gives it, written to a file of the page's
// memory (/stage.json) that the test reads back (the tests steer by what they see there),
// and whether the mixer itself plays music (the game's own view of it holds
// before the sound device is open too).
#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/harness/node_query.h"

extern "C" EMSCRIPTEN_KEEPALIVE int firecrew_web_dump_stage() {
    const char* const path = "/stage.json";
    const std::string json = engine::dumpStageJson(emscripten_get_now() / 1000.0);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 0;
    const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
    return std::fclose(f) == 0 && written ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int firecrew_web_mixer_plays_music() {
    return Mix_PlayingMusic() != 0 ? 1 : 0;
}

// Every kind of file the engine reads, with a FIFO, a folder, an endless
// device or a huge file in its place: the reader returns at once, names the
// file and what stands there in the log, and takes the fallback it takes for
// a missing file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/checked_file.h"
#include "engine/media/audio_sdl_device.h"
#include "engine/media/image_decoder.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/picture_cover.h"
#include "engine/media/picture_placeholder.h"
#include "engine/media/picture_trim.h"
#include "media_fixture.h"
#include "tests/fixtures/odd_files.h"

using namespace engine;
using namespace mediatest;
using oddfiles::Oddity;

namespace {

struct Reader {
    const char* name;
    std::string file;  // relative to the resource root
    FileKind kind;
    std::string start;  // what a huge one starts with, so its kind is plain
    // Reads the file; true when the reader took its missing-file fallback.
    std::function<bool(const std::string& file)> fallsBack;
};

std::unique_ptr<AudioDevice>& sdlAudio() {
    static std::unique_ptr<AudioDevice> device = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return makeSdlAudioDevice();
    }();
    return device;
}

// A PNG signature and a whole IHDR chunk but its checksum: 29 bytes.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29);

std::vector<Reader> readers() {
    return {
        {"picture", "Content/bell.png", FileKind::Picture, kPngStart,
         [](const std::string& f) {
             ImageTexture* t = TextureCache::shared().add(f);
             const bool placeholder = t && isPlaceholderPicture(t);
             TextureCache::shared().remove(f);
             return placeholder;
         }},
        {"picture decoded ahead", "Content/ahead.png", FileKind::Picture, kPngStart,
         [](const std::string& f) {
             std::string error;
             SDL_Surface* s = collectDecoded(decodeInBackground(resourcePath(f), 0, 0), error);
             SDL_FreeSurface(s);
             // The worker does not log; its reason reaches the log here.
             log("picture '%s' %s", f.c_str(), error.c_str());
             return s == nullptr;
         }},
        {"particles", "Particle/bigfire.plist", FileKind::Particles, "<plist>",
         [](const std::string& f) { return ParticleSystem::create(f) == nullptr; }},
        {"font", "fonts/game.ttf", FileKind::Font, "\0\1\0\0",
         [](const std::string& f) { return !Label::create("Fire!", f, 20)->hasFont(); }},
        {"picture sizes", kPictureSizeIndex, FileKind::PictureSizes, "UI/a.png 10 10\n",
         [](const std::string&) {
             return expectedPictureSize("UI/a.png") == kPlaceholderFallbackSize;
         }},
        {"picture cover", kPictureCoverIndex, FileKind::PictureCover, "UI/a.png 8 1 1 1s\n",
         [](const std::string&) { return !pictureCover("UI/a.png", 8, 8).known; }},
        {"picture trims", kPictureTrimIndex, FileKind::PictureTrims, "UI/a.png 8 8 0 0 4 4 4 4\n",
         [](const std::string&) { return !pictureTrim("UI/a.png", 4, 4).known; }},
        {"sound effect", "Sounds/button.wav", FileKind::SoundEffect, "RIFF",
         [](const std::string& f) { return !sdlAudio() || !sdlAudio()->loadEffect(f); }},
        {"music", "Sounds/bgm.mp3", FileKind::Music, "ID3",
         [](const std::string& f) { return !sdlAudio() || !sdlAudio()->loadMusic(f); }},
    };
}

TEST(OddFiles, EveryReaderTreatsAnOddThingInAFilesPlaceAsAMissingFile) {
    for (const Reader& reader : readers()) {
        for (Oddity oddity : {Oddity::Fifo, Oddity::Folder, Oddity::Device, Oddity::Huge}) {
            SCOPED_TRACE(std::string(reader.name) + " " + oddityName(oddity));
            const bool sound =
                reader.kind == FileKind::SoundEffect || reader.kind == FileKind::Music;
            if (sound && !sdlAudio()) {
                ADD_FAILURE() << "no SDL audio on the dummy driver";
                continue;
            }
            // A fresh root and name for each, so that nothing read before
            // (fonts are kept by name) is reused.
            const fs::path root = makeScratchDir();
            setResourceRoot(root.string());
            std::string file = reader.file;
            if (reader.kind != FileKind::PictureSizes && reader.kind != FileKind::PictureCover &&
                reader.kind != FileKind::PictureTrims)
                file.insert(file.rfind('.'), std::string("-") + oddityName(oddity));
            oddfiles::makeOddity(root / file, oddity, maxFileBytes(reader.kind) + 1, reader.start);
            LogRecorder log;
            bool fellBack = false;
            {
                oddfiles::FifoRescuer rescuer(root);
                fellBack = reader.fallsBack(file);
                EXPECT_FALSE(rescuer.rescued()) << "the reader waited for a writer";
            }
            EXPECT_TRUE(fellBack);
            bool named = false;
            for (const std::string& line : log.lines)
                named = named || (line.find(file) != std::string::npos &&
                                  line.find(oddfiles::oddityWords(oddity)) != std::string::npos);
            EXPECT_TRUE(named) << "no line names " << file << " as "
                               << oddfiles::oddityWords(oddity) << ":\n"
                               << (log.lines.empty() ? "" : log.lines.front());
            setResourceRoot("");
            fs::remove_all(root);
        }
    }
}

}  // namespace

// Saves pictures away from the main thread, so that a photo costs the frame
// that takes it a copy of its pixels and no more: a worker thread encodes and
// writes the file; in a browser, which has no threads here, the page's own
// encoder does it between frames. The main thread hears the outcome when it
// asks, once a frame, and writes any failure's log line itself.
#pragma once

#include <memory>
#include <string>

#include "engine/media/frame_picture.h"

struct SDL_Surface;

namespace engine {

struct SaveJob;
using SaveTicket = std::shared_ptr<SaveJob>;

enum class SaveOutcome {
    Pending,  // still being encoded or written
    Saved,    // the whole file is in place
    Failed,   // nothing is there (the reason was logged)
};

// When the main thread hears that a save has ended.
enum class SaveDelivery {
    // At the first check, which waits for the file if need be: a headless run
    // (a script, a test) hears of it on the same frame every time it replays.
    AtFirstCheck,
    // As soon as it has ended: a window goes on drawing frames meanwhile.
    WhenDone,
};

// A window sets WhenDone when it opens; AtFirstCheck otherwise.
void setSaveDelivery(SaveDelivery delivery);
SaveDelivery saveDelivery();

struct SaveRequest {
    std::string path;  // PNG or JPEG by its extension (imageFormatForPath)
    int jpegQuality = 90;
    // `path` is an empty file made beforehand to claim the name: a failed
    // save removes it, as a broken picture must not show in a gallery.
    bool removeClaimOnFailure = false;
};

// Copies `surface`'s pixels (the caller may change or free it right after)
// and starts saving them to `request.path` through a temporary file and a
// rename. Never null: a missing surface gives a ticket that has failed.
SaveTicket saveInBackground(SDL_Surface* surface, SaveRequest request);
// The same for a picture of a frame, whose pixels are taken rather than
// copied; one still on its way is saved once it arrives (until then the
// save is pending).
SaveTicket saveInBackground(FramePicture picture, SaveRequest request);

// On the main thread: what became of the save. Under AtFirstCheck it waits
// until the save has ended. The failure's log line is written by the first
// check that sees it.
SaveOutcome checkSave(const SaveTicket& ticket);
// The same, waiting under either delivery (a held save is let go first).
SaveOutcome waitForSave(const SaveTicket& ticket);

// Waits for every save started so far to end (the runner does so on its way
// out, so that quitting while a photo is written leaves the whole file or
// nothing). A hold (below) is lifted first.
void finishAllSaves();

// For tests: while held, the worker starts no save, so one stays pending
// across as many frames as a test needs.
void holdSaves(bool held);

}  // namespace engine

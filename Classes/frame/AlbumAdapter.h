// Saves a captured picture of the screen as a JPEG in the photo folder,
// hands it to the host's gallery and shows the result in a dialog once the
// gallery has it. The file is written while the game goes on; until it is
// whole a PhotoSavingLayer stands over the scene.
#pragma once

#include <functional>
#include <string>

#include "engine/media/frame_picture.h"
#include "engine/media/image_saver.h"
#include "host/host_services.h"

namespace engine {
class RenderImage;
}

class AlbumAdapter {
  public:
    // The caller keeps ownership of `image`, whose pixels are copied at
    // once. A failed save (no image, an unwritable folder, a full disk)
    // shows the "unable to be saved" dialog.
    static void saveToAlbum(engine::RenderImage* image);
    // The same for a picture of the frame, whose pixels are taken, not
    // copied (in a window they may come a frame later).
    static void saveToAlbum(engine::FramePicture picture);

  private:
    // Names the photo and starts its save with `start`; `exists` says
    // whether there is a picture at all.
    static void save(bool exists,
                     const std::function<engine::SaveTicket(engine::SaveRequest)>& start);
    // The file at `path` is whole (`saved`) or not there at all.
    static void finishSave(const std::string& path, bool saved);
    // The dialog says what the host did with the photo.
    static void showResult(host::PhotoHandOver outcome);
};

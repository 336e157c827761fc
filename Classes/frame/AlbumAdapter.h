// Saves a captured picture of the screen as a JPEG in the photo folder,
// hands it to the host's gallery and shows the result in a dialog once the
// gallery has it. The file is written while the game goes on; until it is
// whole a PhotoSavingLayer stands over the scene.
#pragma once

#include <string>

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

  private:
    // The file at `path` is whole (`saved`) or not there at all.
    static void finishSave(const std::string& path, bool saved);
    // The dialog says what the host did with the photo.
    static void showResult(host::PhotoHandOver outcome);
};

// Saves a captured picture of the screen as a JPEG in the photo folder,
// hands it to the host's gallery and shows the result in a dialog once the
// gallery has it.
#pragma once

#include "host/host_services.h"

namespace engine {
class RenderImage;
}

class AlbumAdapter {
  public:
    // The caller keeps ownership of `image`. A failed save (no image, an
    // unwritable folder, a full disk) shows the "unable to be saved" dialog.
    static void saveToAlbum(engine::RenderImage* image);

  private:
    // The dialog says what the host did with the photo.
    static void showResult(host::PhotoHandOver outcome);
};

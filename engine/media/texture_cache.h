// Pictures loaded once and shared by name ("Content/Home/bg.png", relative to
// the resource root), at the content scale factor. Whenever a scene leaves
// the stage, the pictures nothing else holds any more are let go, except
// those first loaded once the change had begun: a scene that loads pictures
// ahead while it is built keeps them through the change that brings it in.
#pragma once

#include <map>
#include <string>

#include "engine/core/ref.h"
#include "engine/media/image_texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& shared();

    // The picture for `file`, loading it on first use. A file that is
    // missing or cannot be decoded gives a placeholder of the size the
    // picture should have (picture_placeholder.h), logged once and kept
    // under that name like any picture. Null only if not even that works.
    ImageTexture* add(const std::string& file);
    // The same for a picture drawn up to `drawnLarger` times the screen's
    // own scale (a background covering a screen wider or taller than the
    // design): loaded now, it is decoded fine enough for that. A picture
    // already loaded is given as it is.
    ImageTexture* add(const std::string& file, float drawnLarger);
    // Null when `file` is not in the cache.
    ImageTexture* find(const std::string& file) const;
    void remove(const std::string& file);
    void remove(Texture* texture);
    // Drops the pictures nothing else holds.
    void removeUnused();
    // The same, sparing those first loaded in director frame `frame` or
    // later (the director calls this once a scene has left the stage).
    void removeUnusedLoadedBefore(long frame);
    // Drops every picture (those still in use live on with their users).
    void purge();
    size_t count() const { return textures_.size(); }

  private:
    struct Entry {
        RefPtr<ImageTexture> texture;
        long loadedInFrame = 0;  // the director's frameCount() then
    };
    std::map<std::string, Entry> textures_;
};

}  // namespace engine

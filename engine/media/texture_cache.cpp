#include "engine/media/texture_cache.h"

#include "engine/core/director.h"
#include "engine/media/picture_placeholder.h"
#include "engine/media/resources.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache& cache = *[] {
        static TextureCache c;
        // A replaced scene takes the pictures only it used with it; what the
        // scene on stage (or a fade's other side) still shows stays cached.
        Director::shared().setSceneLeftHandler(
            [](long changeBegan) { TextureCache::shared().removeUnusedLoadedBefore(changeBegan); });
        return &c;
    }();
    return cache;
}

ImageTexture* TextureCache::add(const std::string& file) {
    return add(file, 1.0f);
}

ImageTexture* TextureCache::add(const std::string& file, float drawnLarger) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.texture.get();
    ImageTexture* t =
        ImageTexture::createFromFile(resourcePath(file), file, contentScaleFactor(), drawnLarger);
    // One damaged or missing file must not keep a scene from building: it
    // shows as a placeholder of its size, kept under its name so that the
    // log names it once.
    if (!t) t = makePlaceholderPicture(file, contentScaleFactor());
    if (t) textures_.emplace(file, Entry{t, Director::shared().frameCount()});
    return t;
}

ImageTexture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::remove(const std::string& file) {
    textures_.erase(file);
}

void TextureCache::remove(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeUnusedLoadedBefore(long frame) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() == 1 && it->second.loadedInFrame < frame)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::purge() {
    textures_.clear();
}

}  // namespace engine

#include "engine/media/sprite.h"

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"

namespace engine {

Sprite::Sprite() { setAnchor({0.5f, 0.5f}); }

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (!frame) {
        log("Sprite::create: no sprite for '%s'", file.c_str());
        return nullptr;
    }
    return createWithFrame(frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    return frame ? createWithFrame(frame) : nullptr;
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::createWithFrame: no frame");
        return nullptr;
    }
    return createAutoreleased<Sprite>(frame);
}

bool Sprite::init(SpriteFrame* frame) {
    setFrame(frame);
    return true;
}

void Sprite::setFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->rect().size : Size{});
}

void Sprite::setTexture(Texture* texture) {
    setFrame(texture ? SpriteFrame::createWithTexture(texture) : nullptr);
}

bool Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::shared().add(file);
    if (!t) return false;
    setTexture(t);
    return true;
}

void Sprite::showFrame(const AnimationFrame& f) {
    if (auto* sf = dynamic_cast<SpriteFrame*>(f.payload.get())) {
        setFrame(sf);
    } else if (!f.file.empty()) {
        setTexture(f.file);
    }
}

AnimationFrame Sprite::currentFrame() const {
    AnimationFrame f;
    if (frame_) {
        f.file = frame_->texture()->path();
        f.payload = frame_.get();
    }
    return f;
}

std::string Sprite::imageFile() const {
    Texture* t = texture();
    return t ? t->path() : std::string();
}

void Sprite::draw(DrawContext& ctx) {
    if (!frame_) return;
    Size size = contentSize();
    Rect uv = frame_->uvRect();
    // A negative extent runs the coordinates backwards: a mirrored picture.
    if (flipX_) uv = Rect{uv.maxX(), uv.minY(), -uv.size.width, uv.size.height};
    if (flipY_) uv = Rect{uv.minX(), uv.maxY(), uv.size.width, -uv.size.height};
    drawTexturedRect(ctx, frame_->texture(), Rect{{0, 0}, size}, uv, blend_);
}

}  // namespace engine

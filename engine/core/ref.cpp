#include "engine/core/ref.h"

#include "engine/core/log.h"

namespace engine {
namespace {
int g_liveRefs = 0;
}

Ref::Ref() {
    ++g_liveRefs;
}

Ref::~Ref() {
    --g_liveRefs;
}

int Ref::liveCount() {
    return g_liveRefs;
}

void Ref::retain() {
    ++refs_;
}

void Ref::release() {
    if (refs_ <= 0) {
        reportMisuse("Ref::release: object %p released more often than retained",
                     static_cast<void*>(this));
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

// Never destroyed: objects autoreleased after the last drain are still held
// by the pool at exit rather than lost, and statics released late (the
// director at exit) can still reach it.
AutoreleasePool& AutoreleasePool::shared() {
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may run destructors that autorelease more objects; keep going
    // until the pool stays empty. Both buffers keep their capacity, so a
    // steady frame does not allocate here.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : objects_)
        if (o == object) return true;
    return false;
}

}  // namespace engine

// The two steps every scene layer and game piece takes when it is made, kept
// in one place so a failed build is logged and released the same way
// everywhere. The layers' constructors stay private: each create() does the
// `new` itself and hands the fresh object over.
#pragma once

#include <utility>

#include "engine/core/log.h"
#include "engine/nodes/layer.h"

// Takes the one reference of a freshly made object: init(args...), then the
// autorelease pool. When init fails it logs `what` and releases the object
// (it is a Ref: anything init handed it to keeps it alive, nothing dangles).
template <class T, class... Args>
T* initOrRelease(const char* what, T* object, Args&&... args) {
    if (!object->init(std::forward<Args>(args)...)) {
        engine::logWarning("%s: could not be built", what);
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A scene holding just this layer; nullptr when the layer could not be built,
// so the caller keeps the scene it has.
inline engine::Scene* sceneWithLayer(engine::Node* layer) {
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

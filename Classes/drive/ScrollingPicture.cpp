#include "Classes/drive/ScrollingPicture.h"

#include "engine/nodes/node.h"

void ScrollingPicture::fitTo(const engine::Node& background, float designWidth) {
    const engine::Vec2 now = background.position();
    const float nowScale = background.scaleX();
    const float ratio = scale > 0 ? nowScale / scale : 1.0f;
    const bool placed = width > 0;
    width = nowScale * background.contentSize().width;
    leftLimit =
        static_cast<float>(-0.5 * static_cast<double>(designWidth) * static_cast<double>(nowScale));
    float nextX = now.x;
    for (engine::Node* copy : {first, second}) {
        if (!copy) continue;
        const float x = placed ? now.x + (copy->position().x - centre.x) * ratio : nextX;
        copy->setPosition(x, now.y);
        copy->setScale(nowScale);
        nextX += width;
    }
    centre = now;
    scale = nowScale;
}

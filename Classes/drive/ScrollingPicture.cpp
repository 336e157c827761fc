#include "Classes/drive/ScrollingPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/node.h"

void ScrollingPicture::fitTo(const engine::Node& background, float designWidth) {
    // A move since the last count (a frame's scroll before a change of shape
    // in the same frame) is counted before the copies are placed again.
    if (width > 0 && first) scrolled += static_cast<double>(m_fCheckedX - first->position().x);
    const engine::Vec2 centre = background.position();
    const float scale = background.scaleX();
    width = scale * background.contentSize().width;
    leftLimit =
        static_cast<float>(-0.5 * static_cast<double>(designWidth) * static_cast<double>(scale));
    if (width <= 0) return;
    // Started side by side from the centre; each time a copy went round it
    // went two widths on.
    const double twice = 2.0 * static_cast<double>(width);
    double start = centre.x;
    for (engine::Node* copy : {first, second}) {
        if (copy) {
            const double x = start - scrolled;
            const double rounds =
                std::max(0.0, std::ceil((static_cast<double>(leftLimit) - x) / twice));
            copy->setPosition(static_cast<float>(x + rounds * twice), centre.y);
            copy->setScale(scale);
        }
        start += width;
    }
    if (first) m_fCheckedX = first->position().x;
}

void ScrollingPicture::wrap() {
    if (!first || !second) return;
    scrolled += static_cast<double>(m_fCheckedX - first->position().x);
    // Positions are centres. The copy's own move carries on from there.
    if (first->position().x < leftLimit)
        first->setPosition(second->position() + engine::Vec2{width, 0});
    if (second->position().x < leftLimit)
        second->setPosition(first->position() + engine::Vec2{width, 0});
    m_fCheckedX = first->position().x;
}

#include "Classes/util/ScreenLayout.h"

#include "engine/nodes/node.h"

engine::Size ScreenLayout::s_tDesignSize{0, 0};
engine::Size ScreenLayout::s_tFrameSize{0, 0};
float ScreenLayout::s_fRealDesignScale = 1.0f;
engine::Size ScreenLayout::s_tRealDesignSize{0, 0};
engine::Vec2 ScreenLayout::s_tDesignOffset{0, 0};
engine::Vec2 ScreenLayout::s_tTopLeftOffset{0, 0};

void ScreenLayout::setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize) {
    s_tDesignSize = designSize;
    s_tFrameSize = frameSize;
    float sx = frameSize.width / designSize.width;
    float sy = frameSize.height / designSize.height;
    float r;
    if (sx > sy) {
        r = sx / sy;
        s_tTopLeftOffset = {designSize.width * (r - 1.0f) * 0.5f, 0.0f};
    } else {
        r = sy / sx;
        s_tTopLeftOffset = {0.0f, designSize.height * (r - 1.0f) * 0.5f};
    }
    s_fRealDesignScale = r;
    s_tRealDesignSize = {r * designSize.width, r * designSize.height};
    s_tDesignOffset = {(s_tRealDesignSize.width - designSize.width) * 0.5f,
                       (s_tRealDesignSize.height - designSize.height) * 0.5f};
}

engine::Size ScreenLayout::getDesignSize() {
    return s_tDesignSize;
}

engine::Vec2 ScreenLayout::getDesignCenter() {
    return {s_tDesignSize.width * 0.5f, s_tDesignSize.height * 0.5f};
}

engine::Size ScreenLayout::getFrameSize() {
    return s_tFrameSize;
}
engine::Size ScreenLayout::getRealDesignSize() {
    return s_tRealDesignSize;
}
float ScreenLayout::getRealDesignScale() {
    return s_fRealDesignScale;
}
engine::Vec2 ScreenLayout::getDesignOffset() {
    return s_tDesignOffset;
}

void ScreenLayout::place(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    float X = x + s_tDesignOffset.x;
    float Y = y + s_tDesignOffset.y;
    if (pinned(pins, Pin::Top)) {
        Y += s_tDesignOffset.y;
    } else if (pinned(pins, Pin::Bottom)) {
        Y -= s_tDesignOffset.y;
    }
    if (pinned(pins, Pin::Left)) X -= s_tDesignOffset.x;
    node->setPosition(X, Y);
}

void ScreenLayout::placeToVisibleEdge(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    float X = x + s_tDesignOffset.x;
    float Y = y + s_tDesignOffset.y;
    if (pinned(pins, Pin::Top)) Y += s_tTopLeftOffset.y;
    if (pinned(pins, Pin::Bottom)) Y -= s_tTopLeftOffset.y;
    node->setPosition(X, Y);
}

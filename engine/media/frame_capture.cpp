/*
 * Answers a capture request in one of two ways. While the platform captures frames, requests queue
 * in pending() until takeFrameCaptures() hands them over; otherwise the scene is drawn at once
 * into an offscreen image, and done gets its pixels before captureFrame() returns.
 * CaptureVisibility changes the nodes' visibility for the drawing and puts it back when it goes
 * out of scope.
 */
#include "engine/media/frame_capture.h"

#include <utility>

#include "engine/core/director.h"
#include "engine/media/render_image.h"

namespace engine {
namespace {

bool g_byPlatform = false;

std::vector<FrameCaptureRequest>& pending() {
    static std::vector<FrameCaptureRequest> requests;
    return requests;
}

}  // namespace

void captureFrame(FrameCaptureRequest request) {
    if (g_byPlatform) {
        pending().push_back(std::move(request));
        return;
    }
    Director& director = Director::shared();
    RefPtr<RenderImage> drawn(RenderImage::createForScreen(director.screen()));
    FramePicture picture;
    if (drawn) {
        drawn->clear({0, 0, 0, 255});
        {
            // The inner scope ends before done is called, so the callback finds every node as it
            // was.
            CaptureVisibility visibility({request});
            drawn->drawFrame(director);
        }
        picture = FramePicture::holding(drawn->releasePixels());
    }
    if (request.done) request.done(std::move(picture));
}

void setFramesCapturedByPlatform(bool captured) {
    // Must be lowered before the loop below, or captureFrame() would queue the requests again.
    g_byPlatform = captured;
    if (captured) return;
    // Asked for while a window was open but never drawn: answered now, the
    // way it would have been without one.
    for (FrameCaptureRequest& request : takeFrameCaptures()) captureFrame(std::move(request));
}

std::vector<FrameCaptureRequest> takeFrameCaptures() {
    return std::exchange(pending(), {});
}

CaptureVisibility::CaptureVisibility(const std::vector<FrameCaptureRequest>& requests) {
    for (const FrameCaptureRequest& request : requests) {
        for (const RefPtr<Node>& node : request.shown) {
            if (!node) continue;
            // The reference keeps the node alive until its state is restored.
            before_.emplace_back(node, node->visible());
            node->setVisible(true);
        }
        // Comes second, so a node in both lists of a request ends up hidden.
        for (const RefPtr<Node>& node : request.leftOut) {
            if (!node) continue;
            before_.emplace_back(node, node->visible());
            node->setVisible(false);
        }
    }
}

CaptureVisibility::~CaptureVisibility() {
    // Last changed, first restored: a node named twice gets its own state back.
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) it->first->setVisible(it->second);
}

}  // namespace engine

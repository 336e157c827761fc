// A picture of the frame the screen shows, for the game's photo. In a window
// the platform reads the frame's own pixels back as it draws it, so the
// picture costs no second drawing of the scene; without one (headless, tests)
// the frame is drawn for it alone, at once, by SDL's software renderer.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/frame_picture.h"
#include "engine/nodes/node.h"

namespace engine {

class Director;

struct FrameCaptureRequest {
    // Not in the picture (a button bar); on screen they are drawn over it.
    std::vector<RefPtr<Node>> leftOut;
    // In the picture even while hidden (a blink that has them out of sight).
    std::vector<RefPtr<Node>> shown;
    // Gets the picture, the whole frame at the frame's pixels (none when it
    // could not be made; in a window its pixels may arrive a frame later).
    // Called on the main thread, outside any drawing: after the frame was
    // shown, or at once.
    std::function<void(FramePicture)> done;
};

// In a window: the picture of the frame drawn at the end of this one.
// Otherwise drawn now.
void captureFrame(FrameCaptureRequest request);

// For the platform that shows frames (a window says so while it is open):
// it takes the requests and answers them as it draws.
void setFramesCapturedByPlatform(bool captured);
std::vector<FrameCaptureRequest> takeFrameCaptures();

// While alive, the request's nodes are left out of (or shown in) what is drawn.
class CaptureVisibility {
  public:
    explicit CaptureVisibility(const std::vector<FrameCaptureRequest>& requests);
    ~CaptureVisibility();
    CaptureVisibility(const CaptureVisibility&) = delete;
    CaptureVisibility& operator=(const CaptureVisibility&) = delete;

  private:
    std::vector<std::pair<RefPtr<Node>, bool>> before_;
};

}  // namespace engine

// Frame times of a run, gathered per scene and per scene change, so a window
// run can be measured from the command line (--frame-stats FILE).
#pragma once

#include <string>
#include <vector>

#include "engine/core/fill_meter.h"

namespace firecrew {

class FrameStats {
  public:
    // One frame: the scene on stage once its step ran, whether a fade is under
    // way, and what the frame cost (step and drawing) in seconds.
    void add(const std::string& scene, bool fading, double seconds);
    // The same, with what the frame filled in screens (pixels over the
    // frame's), by blend mode.
    void add(const std::string& scene, bool fading, double seconds,
             const engine::FillTally& screens);

    // One JSON object a line: every scene in order of first appearance, then
    // every scene change in the order they happened, each with its frame
    // count and median, 95th percentile and longest frame in milliseconds;
    // a scene line also has "fill": screens of opaque, blended, additive and
    // all fill per frame, each as [median, worst].
    std::string report() const;
    // False when the file cannot be written.
    bool write(const std::string& path) const;

  private:
    struct Group {
        std::string kind;  // "scene" or "change"
        std::string name;
        std::vector<double> seconds;
        std::vector<engine::FillTally> fill;
    };
    Group& scene(const std::string& name);

    std::vector<Group> scenes_;
    std::vector<Group> changes_;
    std::string last_;
    // Frames still counted to the latest change once its fade is over: the
    // incoming scene's first plain frames are part of what a child sees.
    int tail_ = 0;
    bool inChange_ = false;
};

}  // namespace firecrew

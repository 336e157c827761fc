#include "app/runner/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/event_stream.h"

namespace firecrew {
namespace {

constexpr int kTailFrames = 3;

// Nearest rank on a sorted list.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameStats::Group& FrameStats::scene(const std::string& name) {
    for (Group& g : scenes_)
        if (g.name == name) return g;
    scenes_.push_back({"scene", name, {}});
    return scenes_.back();
}

void FrameStats::add(const std::string& name, bool fading, double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    scene(name).seconds.push_back(seconds);
    if (!last_.empty() && name != last_) {
        changes_.push_back({"change", last_ + " -> " + name, {}});
        inChange_ = true;
    }
    last_ = name;
    if (inChange_) {
        changes_.back().seconds.push_back(seconds);
        if (fading)
            tail_ = kTailFrames;
        else if (--tail_ <= 0)
            inChange_ = false;
    }
}

std::string FrameStats::report() const {
    std::string out;
    auto line = [&out](const Group& g) {
        std::vector<double> s = g.seconds;
        std::sort(s.begin(), s.end());
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      ",\"frames\":%zu,\"medianMs\":%.2f,\"p95Ms\":%.2f,\"maxMs\":%.2f}\n",
                      s.size(), percentile(s, 0.5) * 1000, percentile(s, 0.95) * 1000,
                      (s.empty() ? 0 : s.back()) * 1000);
        out += "{\"" + g.kind + "\":" + engine::jsonQuote(g.name) + buf;
    };
    for (const Group& g : scenes_) line(g);
    for (const Group& g : changes_) line(g);
    return out;
}

bool FrameStats::write(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << report();
    file.close();
    return static_cast<bool>(file);
}

}  // namespace firecrew

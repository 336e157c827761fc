/*
 * Collects frame times into one group per scene name and one per scene change, then writes them as
 * lines of JSON. A frame during a change is counted twice, in its scene and in the latest change.
 * last_, inChange_ and tail_ carry over from frame to frame, so add() must be called in the order
 * the frames ran. report() sorts copies and leaves the records untouched.
 */
#include "app/runner/frame_stats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/event_stream.h"

namespace firecrew {
namespace {

// Each fading frame of a change sets tail_ back to 3, and the plain frames after it count down 2,
// 1, 0, so three are still recorded. A change without any fade gets one frame.
constexpr int kTailFrames = 3;

// Nearest rank on a sorted list.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Ranks count from 1: of 10 values, p = 0.5 gives the 5th and p = 0.95 gives ceil(9.5), the
    // 10th.
    auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// {"opaque":[median,worst],...} in screens.
std::string fillFigures(const std::vector<engine::FillTally>& frames) {
    using Part = double (*)(const engine::FillTally&);
    // Each part is sorted by itself, so the worst figures can come from different frames and need
    // not add up to the worst total.
    const std::pair<const char*, Part> parts[] = {
        {"opaque", [](const engine::FillTally& f) { return f.opaque; }},
        {"blended", [](const engine::FillTally& f) { return f.blended; }},
        {"additive", [](const engine::FillTally& f) { return f.additive; }},
        {"total", [](const engine::FillTally& f) { return f.total(); }},
    };
    std::string out = "{";
    for (const auto& [name, part] : parts) {
        std::vector<double> v;
        v.reserve(frames.size());
        for (const engine::FillTally& f : frames) v.push_back(part(f));
        std::sort(v.begin(), v.end());
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s\"%s\":[%.2f,%.2f]", out.size() > 1 ? "," : "", name,
                      percentile(v, 0.5), v.back());
        out += buf;
    }
    return out + "}";
}

}  // namespace

FrameStats::Group& FrameStats::scene(const std::string& name) {
    for (Group& g : scenes_)
        if (g.name == name) return g;
    // Adding a group can move the others in memory, so the returned reference is good only until
    // the next new name.
    scenes_.push_back({"scene", name, {}, {}});
    return scenes_.back();
}

void FrameStats::add(const std::string& name, bool fading, double seconds,
                     const engine::FillTally& screens) {
    scene(name).fill.push_back(screens);
    add(name, fading, seconds);
}

void FrameStats::add(const std::string& name, bool fading, double seconds) {
    // Written as a negation so that NaN is caught too; such a frame counts as 0 seconds.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    scene(name).seconds.push_back(seconds);
    if (!last_.empty() && name != last_) {
        changes_.push_back({"change", last_ + " -> " + name, {}, {}});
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
                      ",\"frames\":%zu,\"medianMs\":%.2f,\"p95Ms\":%.2f,\"maxMs\":%.2f", s.size(),
                      percentile(s, 0.5) * 1000, percentile(s, 0.95) * 1000,
                      (s.empty() ? 0 : s.back()) * 1000);
        out += "{\"" + g.kind + "\":" + engine::jsonQuote(g.name) + buf;
        if (!g.fill.empty()) out += ",\"fill\":" + fillFigures(g.fill);
        out += "}\n";
    };
    for (const Group& g : scenes_) line(g);
    for (const Group& g : changes_) line(g);
    return out;
}

bool FrameStats::write(const std::string& path) const {
    const std::string text = report();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        // One write may take only part of the text, so the loop goes on from `done`.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // A file we could not fill (a full disk) is no record at all: take it
    // away. Only a file, though: a device named here (/dev/full) stays.
    struct stat st {};
    // Asked before close(), while the descriptor is still valid. close() can itself report a
    // failed write, so the file is removed only after it.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::close(fd) != 0) ok = false;
    if (!ok && regular) ::unlink(path.c_str());
    return ok;
}

}  // namespace firecrew

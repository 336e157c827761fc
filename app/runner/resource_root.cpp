#include "app/runner/resource_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "engine/core/checked_file.h"

// Where the install rules put the resources, relative to the program's
// folder; the build passes the value its install layout gives.
#ifndef FIRECREW_DATA_FROM_BIN
#define FIRECREW_DATA_FROM_BIN "../share/firecrew"
#endif

namespace firecrew {
namespace {

// Works on the text alone, without reading the disk: "/usr/bin/../share/firecrew" becomes
// "/usr/share/firecrew". A lone "/" is kept.
std::string tidy(const std::string& path) {
    std::string out = std::filesystem::path(path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? path : out;
}

}  // namespace

std::string programDir() {
    char exe[PATH_MAX];
    // readlink() adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string path(exe, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    // A program directly in the root folder gives "/", not an empty string, which would mean
    // unknown.
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> defaultResourceCandidates(const std::string& dir) {
    if (dir.empty()) return {"resources"};
    return {tidy(dir + "/" + FIRECREW_DATA_FROM_BIN), tidy(dir + "/resources")};
}

std::string resourceRootProblem(const std::string& root, const std::string& marker) {
    struct stat st {};
    if (root.empty()) return "it is missing";
    if (::stat(root.c_str(), &st) != 0) {
        if (errno == EACCES) return "it cannot be read";
        // Links that lead round in a circle never reach a folder.
        if (errno == ELOOP) return "it is a symlink loop";
        return "it is missing";
    }
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (::access(root.c_str(), R_OK | X_OK) != 0) return "it cannot be read";
    if (marker.empty()) return "";
    engine::CheckedFile file(root + "/" + marker, engine::FileKind::Font);
    if (file.missing()) return "it has no " + marker;
    // A folder, a FIFO, an empty file or one we may not open is as good as
    // none.
    std::string first;
    if (!file.ok() || file.size() == 0 || !file.readAt(0, 1, first) || first.empty())
        return "its " + marker + " cannot be read";
    return "";
}

ResourceChoice chooseResourceRoot(const std::string& requested,
                                  const std::vector<std::string>& candidates,
                                  const std::string& marker) {
    const std::string hint = "; point to them with --resources DIR";
    if (!requested.empty()) {
        std::string problem = resourceRootProblem(requested, marker);
        if (problem.empty()) return {requested, ""};
        return {"", "firecrew: cannot use " + requested + " as the game's resources: " + problem +
                        hint};
    }
    std::string looked;
    for (const std::string& candidate : candidates) {
        std::string problem = resourceRootProblem(candidate, marker);
        if (problem.empty()) return {candidate, ""};
        looked += (looked.empty() ? "" : ", ") + candidate + " (" + problem + ")";
    }
    // A hosted application that needs no files runs without the folder.
    if (marker.empty())
        return {candidates.empty() ? std::string("resources") : candidates.front(), ""};
    return {"", "firecrew: cannot find the game's resources; looked in " +
                    (looked.empty() ? "nothing" : looked) + hint};
}

}  // namespace firecrew

// Where the program looks for the game's pictures, sounds and font, and the
// check that stops it from starting a game over a folder that does not hold
// them (a blank screen a child cannot leave is worse than not starting).
#pragma once

#include <string>
#include <vector>

namespace firecrew {

// The file every hosted application that draws text needs; its presence
// tells a resource folder from any other folder.
inline constexpr const char* kResourceMarker = "fonts/Swis721 BlkRnd BT.ttf";

// The folder holding the running program, from /proc/self/exe (symlinks
// resolved); empty when the system does not say.
std::string programDir();

// The folders looked at, in order, when --resources is not given: the
// installed data folder (`../share/firecrew` beside `bin/`), then `resources`
// beside the program (the build tree links it to the built resources).
// With no program folder known, just "resources" in the current directory.
std::vector<std::string> defaultResourceCandidates(const std::string& programDir);

// Why `root` cannot serve as the resource folder: it is missing, not a folder,
// cannot be read, or lacks `marker` (a non-empty, readable file under it).
// Empty when it will do. An empty marker checks the folder alone.
std::string resourceRootProblem(const std::string& root, const std::string& marker);

struct ResourceChoice {
    std::string root;   // the folder to use; empty when none will do
    std::string error;  // one line for the user when none will do
};

// Picks the resource folder: `requested` (from --resources) when given, else
// the first of `candidates` that passes the check. The error names every
// folder looked at and how to point elsewhere.
ResourceChoice chooseResourceRoot(const std::string& requested,
                                  const std::vector<std::string>& candidates,
                                  const std::string& marker);

}  // namespace firecrew

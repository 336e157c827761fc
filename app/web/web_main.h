// The firecrew program in a browser page: the page's URL becomes the command
// line (the page's script does that), and the browser calls back once a
// frame instead of the runner looping.
#pragma once

#include <string>

#include "app/runner/runner.h"

namespace firecrew {

// Starts the run and hands the frame loop to the browser; returns at once.
// Without a script the game plays until the page closes: when it ends
// itself (the quit dialog's yes) it starts again, as a page cannot close.
int runWebMain(int argc, char** argv, ApplicationFactory factory,
               const std::string& resourceMarker);

}  // namespace firecrew

// A plain message box for a refusal to start, for a parent who started the
// game from a desktop menu and would otherwise see nothing happen.
#pragma once

#include <string>

namespace firecrew {

// True when neither standard input nor the error stream is a terminal: the
// program was started by a desktop menu or a launcher, not from a shell.
bool startedWithoutTerminal();

// Shows `message` in a box titled with the game's name and waits for it to
// be closed. False when no box could be shown (no display).
bool showRefusalBox(const std::string& message);

}  // namespace firecrew

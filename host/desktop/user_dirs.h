// The user's pictures folder as the desktop names it: user-dirs.dirs (a
// German desktop has ~/Bilder), the way `xdg-user-dir PICTURES` reads it.
#pragma once

#include <string>
#include <string_view>

namespace host {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs: the last assignment
// wins, as when the shell reads the file. Only "$HOME/..." and absolute
// paths count (the file's own rule); anything else, or no assignment, gives
// an empty string.
std::string picturesDirFromUserDirs(std::string_view text, const std::string& home);

// The pictures folder for this user: XDG_PICTURES_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else the
// XDG_PICTURES_DIR environment variable, else ~/Pictures; "." without a home.
std::string userPicturesDir();

}  // namespace host

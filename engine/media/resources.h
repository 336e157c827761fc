// Where the game's files live and how dense its pictures are. Every picture,
// font and particle description is named relative to one resource root.
#pragma once

#include <string>

namespace engine {

// The folder file names are resolved against. Empty (the default) means the
// current directory. Absolute names are used as they are.
void setResourceRoot(const std::string& dir);
const std::string& resourceRoot();

// `name` joined to the resource root, unless `name` is already absolute.
std::string resourcePath(const std::string& name);

// Pixels per point of the game's pictures (default 2: a 2048 x 1536 file is a
// 1024 x 768-point sprite). Values <= 0 are refused with a log line.
void setContentScaleFactor(float scale);
float contentScaleFactor();

}  // namespace engine

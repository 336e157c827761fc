// Local file helpers for saved photos.
#pragma once

#include <string>

class FileUtility {
  public:
    static std::string getStoragePath();
    // True if the folder was made (with any missing parents) or already
    // exists. The folder gets the
    // user's usual permissions (the umask applies), so other local users
    // cannot change the child's photos.
    static bool createDirectory(const std::string& path);
};

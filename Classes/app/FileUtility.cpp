/*
 * Asks the system layer for the storage path and creates folders, parents first.
 */
#include "Classes/app/FileUtility.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Classes/app/STSystemFunction.h"
#include "engine/core/log.h"

std::string FileUtility::getStoragePath() {
    return STSystemFunction().getSdCardPath();
}

bool FileUtility::createDirectory(const std::string& path) {
    // Missing parents are made too: a desktop without a Pictures folder yet
    // should still keep the child's photos.
    if (auto slash = path.find_last_of('/'); slash != std::string::npos && slash > 0) {
        std::string parent = path.substr(0, slash);
        struct stat st {};
        // The call recurses up to the nearest existing folder: with only /a present, /a/b/c makes
        // /a/b first and then itself.
        if (::stat(parent.c_str(), &st) != 0 && errno == ENOENT) createDirectory(parent);
    }
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) {
        // EEXIST is also reported for a plain file of that name, so only a real folder counts as
        // success.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    }
    engine::logWarning("FileUtility::createDirectory %s failed: %s", path.c_str(),
                       std::strerror(errno));
    return false;
}

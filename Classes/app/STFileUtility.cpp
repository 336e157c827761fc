/*
 * Gives the storage path from the host and makes single folders for saved files.
 */
#include "Classes/app/STFileUtility.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Classes/app/STSystemFunction.h"
#include "engine/core/log.h"

std::string STFileUtility::getStoragePath() { return STSystemFunction().getSdCardPath(); }

// Makes the last folder of the path only; a missing parent fails and is logged. An existing folder
// counts as success, but an ordinary file of that name does not.
bool STFileUtility::createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    }
    engine::log("STFileUtility::createDirectory %s failed: %s", path.c_str(), std::strerror(errno));
    return false;
}

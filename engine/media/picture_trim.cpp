#include "engine/media/picture_trim.h"

#include <map>
#include <set>
#include <sstream>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/core/record_lines.h"
#include "engine/media/resources.h"

namespace engine {
namespace {

// Far beyond any picture of the game; a corrupt line must not ask for more.
constexpr long kLargestSide = 16384;
// A line is one short path and eight numbers; anything longer is not ours.
constexpr size_t kLongestLine = 4096;

struct Entry {
    long numbers[8] = {};
};

struct TrimIndex {
    std::string root;
    bool loaded = false;
    std::map<std::string, Entry> entries;
    std::set<std::string> warned;
};

TrimIndex& trimIndex() {
    static auto* index = new TrimIndex();
    return *index;
}

void loadIndex(TrimIndex& index) {
    index.root = resourceRoot();
    index.loaded = true;
    index.entries.clear();
    index.warned.clear();
    FileBytes file = readCheckedFile(resourcePath(kPictureTrimIndex), FileKind::PictureTrims);
    if (!file.ok()) {
        // Every picture taken as its file: right for whole ones, and the cut
        // ones say so when they meet their missing line.
        if (!file.missing)
            logWarning("picture trim index '%s' %s; pictures are drawn as their files",
                       kPictureTrimIndex, file.problem.c_str());
        return;
    }
    // One stream for every line: building a stream is most of the cost of a
    // line, and in a browser this runs while the game starts.
    std::istringstream fields;
    const int bad = forEachRecordLine(file.bytes, kLongestLine, [&](std::string_view line) {
        fields.clear();
        fields.str(std::string(line));
        std::string path;
        Entry e;
        bool read = static_cast<bool>(fields >> path);
        for (long& n : e.numbers) read = read && static_cast<bool>(fields >> n);
        std::string extra;
        if (!read || fields >> extra) return false;
        index.entries[path] = e;
        return true;
    });
    if (bad)
        logWarning("picture trim index '%s': %d unreadable lines skipped", kPictureTrimIndex, bad);
}

}  // namespace

PictureTrim parsePictureTrim(long designWidth, long designHeight, long left, long top,
                             long cutWidth, long cutHeight, long fileWidth, long fileHeight,
                             int width, int height) {
    PictureTrim trim;
    auto side = [](long n) { return n > 0 && n <= kLargestSide; };
    if (!side(designWidth) || !side(designHeight) || !side(cutWidth) || !side(cutHeight) ||
        left < 0 || top < 0 || left > designWidth - cutWidth || top > designHeight - cutHeight ||
        fileWidth != width || fileHeight != height || width <= 0 || height <= 0 ||
        width > cutWidth || height > cutHeight)
        return trim;
    trim.known = true;
    trim.design = Size{static_cast<float>(designWidth), static_cast<float>(designHeight)};
    trim.held = Rect{static_cast<float>(left), static_cast<float>(top),
                     static_cast<float>(cutWidth), static_cast<float>(cutHeight)};
    return trim;
}

PictureTrim pictureTrim(const std::string& file, int width, int height) {
    TrimIndex& index = trimIndex();
    if (!index.loaded || index.root != resourceRoot()) loadIndex(index);
    auto it = index.entries.find(file);
    if (it == index.entries.end()) return {};
    const long* n = it->second.numbers;
    PictureTrim trim =
        parsePictureTrim(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], width, height);
    if (!trim.known && index.warned.insert(file).second)
        logWarning(
            "picture trim index '%s': the line for '%s' does not fit its %d x %d pixels; drawing "
            "the file as it is",
            kPictureTrimIndex, file.c_str(), width, height);
    return trim;
}

}  // namespace engine

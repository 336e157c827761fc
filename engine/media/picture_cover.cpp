/*
 * Turns a picture's line in the cover index into rectangles to draw, each marked solid or not and
 * given in fractions of the picture's size. A lookup loads the index if none is held or the
 * resource root has changed, checks the stored line against the caller's pixel size, then merges
 * its cells into pieces. Cell text is checked at lookup, not at load, and the pieces are worked
 * out anew on each call.
 */
#include "engine/media/picture_cover.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/core/record_lines.h"
#include "engine/media/resources.h"

namespace engine {
namespace {

// Far beyond any picture of the game; a longer line is not ours.
constexpr size_t kLongestLine = 256 * 1024;
constexpr int kMostCells = 4096;  // per side
// More pieces than this cost more triangles than the blending they save.
constexpr size_t kMostPieces = 400;

struct Entry {
    int cell = 0, columns = 0, rows = 0;
    std::string cells;
};

struct CoverIndex {
    std::string root;
    bool loaded = false;
    std::map<std::string, Entry> entries;
    std::set<std::string> warned;
};

// Created on first use and never deleted, so no destructor runs on it at exit.
CoverIndex& coverIndex() {
    static auto* index = new CoverIndex();
    return *index;
}

void loadIndex(CoverIndex& index) {
    // Root and flag are set before the read, so a missing or broken file is not tried again until
    // the root changes.
    index.root = resourceRoot();
    index.loaded = true;
    index.entries.clear();
    index.warned.clear();
    FileBytes file = readCheckedFile(resourcePath(kPictureCoverIndex), FileKind::PictureCover);
    if (!file.ok()) {
        // Every picture drawn whole: slower, never wrong.
        if (!file.missing)
            logWarning("picture cover index '%s' %s; every picture is drawn whole",
                       kPictureCoverIndex, file.problem.c_str());
        return;
    }
    // One stream for every line: building a stream is most of the cost of a
    // line, and in a browser this runs while the game starts.
    std::istringstream fields;
    const int bad = forEachRecordLine(file.bytes, kLongestLine, [&](std::string_view line) {
        // Reading the last field reaches the end of the text and sets the eof flag, which str()
        // does not reset; without clear() the next line's first read would fail.
        fields.clear();
        fields.str(std::string(line));
        std::string path;
        Entry e;
        if (!(fields >> path >> e.cell >> e.columns >> e.rows >> e.cells)) return false;
        // A path listed twice keeps its later line.
        index.entries[path] = std::move(e);
        return true;
    });
    if (bad)
        logWarning("picture cover index '%s': %d unreadable lines skipped", kPictureCoverIndex,
                   bad);
}

// The cells as rows of letters; false when malformed.
bool expandCells(const std::string& text, int columns, int rows, std::vector<std::string>& out) {
    out.clear();
    std::string row;
    size_t i = 0;
    // Runs one step past the last character, so the end closes the final row as '/' does. With 3
    // columns and 2 rows, "2s1e/3m" gives "sse" and "mmm"; a trailing '/' fails because it starts
    // an empty row.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '/') {
            if (static_cast<int>(row.size()) != columns) return false;
            out.push_back(row);
            row.clear();
            ++i;
            if (static_cast<int>(out.size()) > rows) return false;
            continue;
        }
        long count = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            count = count * 10 + (text[i] - '0');
            // Checked at each digit, so a long string of digits is refused before count can
            // overflow.
            if (count > columns) return false;
            ++i;
        }
        if (count <= 0 || i >= text.size()) return false;
        const char kind = text[i++];
        if (kind != 's' && kind != 'e' && kind != 'm') return false;
        if (static_cast<long>(row.size()) + count > columns) return false;
        row.append(static_cast<size_t>(count), kind);
    }
    return static_cast<int>(out.size()) == rows;
}

}  // namespace

PictureCover parsePictureCover(int cell, int columns, int rows, const std::string& cells, int width,
                               int height) {
    PictureCover cover;
    // The grid must match the picture's size over the cell, rounded up: 100 pixels in cells of 32
    // need (100 + 31) / 32 = 4 columns.
    if (cell <= 0 || width <= 0 || height <= 0 || columns <= 0 || rows <= 0 ||
        columns > kMostCells || rows > kMostCells || columns != (width + cell - 1) / cell ||
        rows != (height + cell - 1) / cell)
        return cover;
    std::vector<std::string> grid;
    if (!expandCells(cells, columns, rows, grid)) return cover;

    // Runs of one kind along each row; a run with the same ends and kind as
    // one in the row above extends that rectangle down.
    struct Open {
        int x0, x1, y0;
        char kind;
    };
    std::vector<Open> open, next;
    std::vector<std::tuple<int, int, int, int, char>> done;  // x0 x1 y0 y1 kind
    bool allSolid = true;
    // The extra pass at y == rows has no runs of its own and closes whatever is still open. For
    // rows "sse", "sse", "mmm", the s run opens at 0 and closes at 2, and the m run opens at 2 and
    // closes at 3.
    for (int y = 0; y <= rows; ++y) {
        next.clear();
        if (y < rows) {
            const std::string& row = grid[static_cast<size_t>(y)];
            for (int x = 0; x < columns;) {
                int end = x;
                while (end < columns &&
                       row[static_cast<size_t>(end)] == row[static_cast<size_t>(x)])
                    ++end;
                const char kind = row[static_cast<size_t>(x)];
                allSolid &= kind == 's';
                if (kind != 'e') {
                    auto same = std::find_if(open.begin(), open.end(), [&](const Open& o) {
                        return o.x0 == x && o.x1 == end && o.kind == kind;
                    });
                    if (same != open.end()) {
                        next.push_back(*same);
                        open.erase(same);
                    } else {
                        next.push_back(Open{x, end, y, kind});
                    }
                }
                x = end;
            }
        }
        // Continued runs have moved to next, so those left in open ended above row y, which is
        // their exclusive lower edge.
        for (const Open& o : open) done.emplace_back(o.x0, o.x1, o.y0, y, o.kind);
        open.swap(next);
    }
    cover.known = true;
    cover.solid = allSolid;
    if (allSolid) return cover;
    if (done.size() > kMostPieces) return cover;  // known, drawn whole
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const auto c = static_cast<float>(cell);
    for (const auto& [x0, x1, y0, y1, kind] : done) {
        // Edge cells may reach past the picture: at width 100 and cell 32, column 3 starts at 0.96
        // and would end at 1.28, so its end is held at 1.
        const float u0 = static_cast<float>(x0) * c / w,
                    u1 = std::min(1.0f, static_cast<float>(x1) * c / w);
        const float v0 = static_cast<float>(y0) * c / h,
                    v1 = std::min(1.0f, static_cast<float>(y1) * c / h);
        cover.pieces.push_back(PicturePiece{Rect{u0, v0, u1 - u0, v1 - v0}, kind == 's'});
    }
    return cover;
}

PictureCover pictureCover(const std::string& file, int width, int height) {
    CoverIndex& index = coverIndex();
    if (!index.loaded || index.root != resourceRoot()) loadIndex(index);
    auto it = index.entries.find(file);
    if (it == index.entries.end()) return {};
    const Entry& e = it->second;
    PictureCover cover = parsePictureCover(e.cell, e.columns, e.rows, e.cells, width, height);
    // The insert succeeds only once per name, so the warning is not repeated on later lookups.
    if (!cover.known && index.warned.insert(file).second)
        logWarning(
            "picture cover index '%s': the line for '%s' does not fit its %d x %d pixels; drawing "
            "it whole",
            kPictureCoverIndex, file.c_str(), width, height);
    return cover;
}

}  // namespace engine

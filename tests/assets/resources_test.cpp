// Checks the built resources against the list of everything the game loads
// and against the picture sizes the scenes rely on.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = FIRECREW_SOURCE_DIR;
const fs::path kResources = FIRECREW_RESOURCE_DIR;

// Gives one path per line, without comments, blank lines and trailing spaces or carriage returns,
// so a list saved with Windows line ends reads the same. A file that cannot be opened gives an
// empty list, which the tests have to check for.
std::vector<std::string> readManifest(const fs::path& file) {
    std::vector<std::string> paths;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        paths.push_back(line);
    }
    return paths;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One fit-table row: the pictures it names, their size in points, its note.
struct FitRow {
    // Used only to name the table in a failure message.
    fs::path table;
    std::vector<std::string> files;
    int width = 0;
    int height = 0;
    std::string note;
};

// Expands a file cell: "A/b.png", "A/b.png, b_s.png" (later names are in the
// first one's folder) and "A/c_0..16.png" (a numbered range).
std::vector<std::string> expandFiles(const std::string& cell) {
    std::vector<std::string> names;
    // "A/t_1.png … t_4.png" (or "...") is a range written out at both ends.
    static const std::regex spelled(
        R"(^\s*`?(.*?)(\d+)(\.\w+)`?\s*(?:…|\.\.\.)\s*`?(?:.*/)?[^/]*?(\d+)\.\w+`?\s*$)");
    std::smatch e;
    // Tried before the comma form, which would take such a cell for a single odd file name. The
    // groups are the path up to the number, the first number, the extension and the last number;
    // the folder and name at the far end are matched but not used.
    if (std::regex_match(cell, e, spelled)) {
        // Both ends are included, and numbers are written without leading zeros.
        for (int i = std::stoi(e[2]); i <= std::stoi(e[4]); ++i)
            names.push_back(e[1].str() + std::to_string(i) + e[3].str());
        return names;
    }
    // Carries over from the last name that had a folder: in "A/b.png, b_s.png" the first sets "A/"
    // and the second becomes "A/b_s.png".
    std::string folder;
    std::stringstream parts(cell);
    std::string part;
    static const std::regex range(R"((.*?)(\d+)\.\.(\d+)(.*))");
    while (std::getline(parts, part, ',')) {
        // Strips the blanks around the name and every backtick; blanks inside the name stay.
        part = std::regex_replace(part, std::regex(R"(^\s+|\s+$|`)"), "");
        if (part.empty()) continue;
        if (part.find('/') == std::string::npos) {
            part = folder + part;
        } else {
            folder = part.substr(0, part.rfind('/') + 1);
        }
        std::smatch m;
        // "A/c_0..16.png" splits into "A/c_", 0, 16 and ".png", which makes seventeen names.
        if (std::regex_match(part, m, range)) {
            for (int i = std::stoi(m[2]); i <= std::stoi(m[3]); ++i)
                names.push_back(m[1].str() + std::to_string(i) + m[4].str());
        } else {
            names.push_back(part);
        }
    }
    return names;
}

std::optional<FitRow> parseFitRow(const std::string& line) {
    // The middle cell must be two whole numbers, which is what drops headings, separator rows and
    // ordinary text. The last cell runs to the final bar, so a note may contain bars itself.
    static const std::regex row(R"(^\|([^|]+)\|\s*(\d+)\s*[xX×]\s*(\d+)\s*\|(.*)\|\s*$)");
    std::smatch m;
    if (!std::regex_match(line, m, row)) return std::nullopt;
    FitRow r;
    r.files = expandFiles(m[1]);
    r.width = std::stoi(m[2]);
    r.height = std::stoi(m[3]);
    r.note = m[4];
    return r;
}

std::vector<FitRow> readFitTables() {
    std::vector<FitRow> rows;
    const fs::path pictures = kSource / "assets" / "pictures";
    // The iterator would throw on a missing folder; an empty result lets the calling test fail
    // with its own assertion instead.
    if (!fs::exists(pictures)) return rows;
    for (const auto& entry : fs::recursive_directory_iterator(pictures)) {
        if (entry.path().filename() != "FIT.md") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (auto r = parseFitRow(line)) {
                // parseFitRow sees only the line, so the source table is filled in here.
                r->table = entry.path();
                rows.push_back(*r);
            }
        }
    }
    return rows;
}

// A line of the asset build's record of the pictures it cut to their drawn
// part: the picture as designed, the rectangle of it the file holds (both in
// the design's pixels) and the file's own size.
struct Trim {
    // width and height are the full design; left, top, cutWidth and cutHeight mark the kept
    // rectangle within it. The file may be smaller than that rectangle, but the record test
    // rejects a larger one.
    int width = 0, height = 0, left = 0, top = 0, cutWidth = 0, cutHeight = 0;
    int fileWidth = 0, fileHeight = 0;
};

std::map<std::string, Trim> readTrims() {
    std::map<std::string, Trim> trims;
    std::ifstream in(kResources / "picture-trims.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string path;
        Trim t;
        // The order of the fields is the file format. A line that does not parse is stored under a
        // key that names no picture, so the record test fails to load it and reports the line
        // instead of losing it.
        if (fields >> path >> t.width >> t.height >> t.left >> t.top >> t.cutWidth >> t.cutHeight >>
            t.fileWidth >> t.fileHeight)
            trims[path] = t;
        else
            trims["unreadable line: " + line] = Trim{};
    }
    return trims;
}

// Every picture's size in points, as the asset build writes it.
std::map<std::string, std::pair<double, double>> readPictureSizes() {
    std::map<std::string, std::pair<double, double>> sizes;
    std::ifstream in(kResources / "picture-sizes.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string path;
        double w = 0, h = 0;
        // A line without two numbers is left out. If its picture is in the trim record, the
        // missing size is reported there.
        if (fields >> path >> w >> h) sizes[path] = {w, h};
    }
    return sizes;
}

// Starts a new indented line for every item, so it can follow straight after a message's colon.
std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += "\n  " + s;
    return out;
}

// Starts the SDL libraries once for the whole suite, as the tests only decode files and share no
// other state.
class Resources : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Must be set before SDL_Init, which picks the audio driver. The dummy driver lets the
        // sounds load on a machine without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV converts to the format of the open device, so it needs one. The result is
        // stored, not asserted, and just the decoding test insists on it.
        audioOpen_ = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        TTF_Init();
    }
    static void TearDownTestSuite() {
        // Shuts down in the reverse order of the start, with SDL itself last because the other
        // libraries rest on it.
        TTF_Quit();
        if (audioOpen_) Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    static inline bool audioOpen_ = false;
};

}  // namespace

TEST(FitTable, ParsesSingleListAndRangeRows) {
    auto single = parseFitRow("| UI/home.png | 90 x 90 | button: house |");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->files, std::vector<std::string>{"UI/home.png"});
    EXPECT_EQ(single->width, 90);
    EXPECT_EQ(single->height, 90);

    // The second name has no folder of its own and must get the first one's.
    auto pair = parseFitRow("| Content/F/hat.png, hat_s.png | 120 x 110 | x |");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->files, (std::vector<std::string>{"Content/F/hat.png", "Content/F/hat_s.png"}));
    EXPECT_EQ(pair->height, 110);

    auto range = parseFitRow("| Content/F/q/qiqiu_0..2.png | 100 x 170 | x |");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->files,
              (std::vector<std::string>{"Content/F/q/qiqiu_0.png", "Content/F/q/qiqiu_1.png",
                                        "Content/F/q/qiqiu_2.png"}));
}

TEST(FitTable, ParsesARangeWrittenOutAtBothEnds) {
    // Covers both the ellipsis character and three dots, and a far end with and without its
    // folder.
    for (const char* line :
         {"| Content/D/trailer_1.png … trailer_4.png | 200 x 100 | x |",
          "| Content/D/trailer_1.png ... Content/D/trailer_4.png | 200 x 100 | x |"}) {
        auto r = parseFitRow(line);
        ASSERT_TRUE(r) << line;
        EXPECT_EQ(r->files,
                  (std::vector<std::string>{"Content/D/trailer_1.png", "Content/D/trailer_2.png",
                                            "Content/D/trailer_3.png", "Content/D/trailer_4.png"}))
            << line;
    }
}

TEST(FitTable, SkipsHeaderAndSeparatorRows) {
    // This heading has three cells like a real row, and is refused because its size cell holds no
    // numbers.
    EXPECT_FALSE(parseFitRow("| file | size (points) | what must be where |"));
    EXPECT_FALSE(parseFitRow("|---|---|---|"));
    EXPECT_FALSE(parseFitRow("no table here"));
}

TEST_F(Resources, ManifestListsTheWholeSoundCatalogueAndTheFont) {
    const auto paths = readManifest(kSource / "assets" / "manifest.txt");
    int sounds = 0;
    bool font = false;
    for (const auto& p : paths) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (p.rfind("Sounds/", 0) == 0) ++sounds;
        if (p == "fonts/Swis721 BlkRnd BT.ttf") font = true;
    }
    // An exact count, so adding or dropping a sound in the manifest means changing this number
    // too.
    EXPECT_EQ(sounds, 52);
    EXPECT_TRUE(font);
}

TEST_F(Resources, EveryManifestFileIsBuiltAndDecodes) {
    const auto paths = readManifest(kSource / "assets" / "manifest.txt");
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(paths.empty()) << "assets/manifest.txt is missing or empty";
    ASSERT_TRUE(audioOpen_) << "cannot open the dummy audio device: " << Mix_GetError();
    // Collected instead of asserted one by one, so a single run names every bad file, with absent
    // files kept apart from undecodable ones.
    std::vector<std::string> missing, broken;
    for (const auto& rel : paths) {
        const fs::path file = kResources / rel;
        const std::string f = file.string();
        if (!fs::is_regular_file(file)) {
            missing.push_back(rel);
            continue;
        }
        // Stays false for an extension that no branch below knows, so a new kind of file in the
        // manifest fails until a check is added for it.
        bool ok = false;
        if (endsWith(rel, ".png") || endsWith(rel, ".jpg")) {
            if (SDL_Surface* s = IMG_Load(f.c_str())) {
                ok = s->w > 0 && s->h > 0;
                SDL_FreeSurface(s);
            }
        } else if (endsWith(rel, ".mp3") || endsWith(rel, ".wav")) {
            // The music streams; effects are decoded whole.
            if (rel == "Sounds/1_BGM.mp3") {
                if (Mix_Music* m = Mix_LoadMUS(f.c_str())) {
                    ok = true;
                    Mix_FreeMusic(m);
                }
            } else if (Mix_Chunk* c = Mix_LoadWAV(f.c_str())) {
                // alen is the decoded length in bytes; zero means the file opened but holds no
                // sound.
                ok = c->alen > 0;
                Mix_FreeChunk(c);
            }
        } else if (endsWith(rel, ".plist")) {
            pugi::xml_document doc;
            // Well-formed XML is not enough: the property list must also have its top dictionary.
            ok = doc.load_file(f.c_str()) && doc.child("plist").child("dict");
        } else if (endsWith(rel, ".ttf")) {
            if (TTF_Font* font = TTF_OpenFont(f.c_str(), 30)) {
                int w = 0, h = 0;
                // A font that opens can still fail to measure text, so a real string has to come
                // out wider than nothing.
                ok = TTF_SizeUTF8(font, "Are you sure?", &w, &h) == 0 && w > 0;
                TTF_CloseFont(font);
            }
        }
        if (!ok) broken.push_back(rel);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing from " << kResources << ":"
                                 << list(missing);
    EXPECT_TRUE(broken.empty()) << broken.size() << " do not decode:" << list(broken);
}

TEST_F(Resources, ParticleTexturesAreBuilt) {
    std::vector<std::string> bad;
    const fs::path folder = kResources / "Particle";
    if (!fs::exists(folder)) GTEST_SKIP() << "no particles built yet";
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".plist") continue;
        pugi::xml_document doc;
        doc.load_file(entry.path().c_str());
        for (auto key : doc.child("plist").child("dict").children("key")) {
            if (std::string(key.text().get()) != "texture") continue;
            // In a property list dictionary a value is the element right after its key. The
            // texture path counts from the resource root, not from the Particle folder.
            const std::string tex = key.next_sibling().text().get();
            if (!fs::is_regular_file(kResources / tex))
                bad.push_back(entry.path().filename().string() + " -> " + tex);
        }
    }
    EXPECT_TRUE(bad.empty()) << "textures not built:" << list(bad);
}

TEST_F(Resources, PicturesAreTwiceTheirFitSizeAndButtonsAreBigEnough) {
    const auto rows = readFitTables();
    ASSERT_FALSE(rows.empty());
    const auto trims = readTrims();
    std::vector<std::string> bad;
    for (const auto& row : rows) {
        // The word in the note is the only mark of a button, so a row without it escapes the
        // minimum size.
        const bool button = row.note.find("button") != std::string::npos;
        // Both sides count: 90 x 90 points passes, 120 x 70 does not.
        if (button && (row.width < 80 || row.height < 80))
            bad.push_back(row.files.front() + ": a button of " + std::to_string(row.width) + " x " +
                          std::to_string(row.height) + " points is too small for a child's finger");
        for (const auto& rel : row.files) {
            const std::string f = (kResources / rel).string();
            SDL_Surface* s = IMG_Load(f.c_str());
            if (!s) {
                bad.push_back(rel + ": listed in " +
                              row.table.lexically_relative(kSource).string() + " but not built");
                continue;
            }
            // A picture cut to its drawn part keeps its designed size in the record.
            int w = s->w, h = s->h;
            // For a cut picture the file's own size says nothing about the fit, so the designed
            // size takes its place.
            if (auto cut = trims.find(rel); cut != trims.end()) {
                w = cut->second.width;
                h = cut->second.height;
            }
            // Two pixels per point, compared exactly: a row of 90 x 90 needs a picture of 180 x
            // 180.
            if (w != 2 * row.width || h != 2 * row.height)
                bad.push_back(rel + ": " + std::to_string(w) + " x " + std::to_string(h) +
                              " pixels, expected " + std::to_string(2 * row.width) + " x " +
                              std::to_string(2 * row.height));
            SDL_FreeSurface(s);
        }
    }
    EXPECT_TRUE(bad.empty()) << list(bad);
}

namespace {

// Whether every pixel of column x (or row y, when x < 0) of an RGBA surface
// is fully transparent.
bool seeThroughLine(const SDL_Surface* s, int x, int y) {
    // Walks down the column when x is given, else along the row, so the length is the other
    // dimension.
    const int n = x >= 0 ? s->h : s->w;
    for (int i = 0; i < n; ++i) {
        const int px = x >= 0 ? x : i, py = x >= 0 ? i : y;
        // Needs the RGBA32 format, whose bytes lie in the order red, green, blue, alpha on every
        // platform, so p[3] is the alpha. Rows are stepped by pitch because they may be padded
        // beyond four bytes a pixel.
        const auto* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
        if (p[3] != 0) return false;
    }
    return true;
}

}  // namespace

// The record the engine places cut pictures by must say what the files are:
// each cut lies inside its picture, the file is the size recorded, the
// designed size is twice the points the game sizes the picture by, and a cut
// edge inside the picture runs through see-through pixels only (a cut that
// took away something visible would leave it standing at the file's edge).
// A picture the record does not list is its whole designed size.
TEST_F(Resources, TheTrimRecordMatchesThePictures) {
    const auto trims = readTrims();
    const auto sizes = readPictureSizes();
    ASSERT_FALSE(sizes.empty()) << "no picture-sizes.txt in " << kResources;
    std::vector<std::string> bad;
    for (const auto& [rel, t] : trims) {
        const std::string f = (kResources / rel).string();
        SDL_Surface* loaded = IMG_Load(f.c_str());
        // Converted so that seeThroughLine can rely on four bytes a pixel, whatever format the
        // file decoded to.
        SDL_Surface* s =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        // The converted surface is a separate copy, and freeing null does nothing, so this fits
        // both outcomes.
        SDL_FreeSurface(loaded);
        if (!s) {
            bad.push_back(rel + ": recorded as cut but not a picture that decodes");
            continue;
        }
        auto size = sizes.find(rel);
        // Points may be fractions, so the doubled value is rounded: 45.5 points must be 91 pixels.
        // A picture with no size entry is reported by the same message.
        if (size == sizes.end() || t.width != std::lround(2 * size->second.first) ||
            t.height != std::lround(2 * size->second.second))
            bad.push_back(rel + ": designed " + std::to_string(t.width) + " x " +
                          std::to_string(t.height) + " pixels, not twice its size in points");
        // A cut may reach the far border exactly: left 10 with cutWidth 90 fits a width of 100,
        // while 91 does not.
        if (t.left < 0 || t.top < 0 || t.cutWidth <= 0 || t.cutHeight <= 0 ||
            t.left + t.cutWidth > t.width || t.top + t.cutHeight > t.height)
            bad.push_back(rel + ": the cut is not inside the picture");
        // The checks form a chain, so the edges are looked at only once the file's size agrees
        // with the record. An edge on the design's own border is exempt, as the drawing may reach
        // it: with left 0, cutWidth 150 and width 200, the left column is skipped and the right
        // one must be clear.
        if (s->w != t.fileWidth || s->h != t.fileHeight)
            bad.push_back(rel + ": " + std::to_string(s->w) + " x " + std::to_string(s->h) +
                          " pixels, recorded as " + std::to_string(t.fileWidth) + " x " +
                          std::to_string(t.fileHeight));
        else if (t.fileWidth > t.cutWidth || t.fileHeight > t.cutHeight)
            bad.push_back(rel + ": made larger than drawn");
        else if ((t.left > 0 && !seeThroughLine(s, 0, 0)) ||
                 (t.top > 0 && !seeThroughLine(s, -1, 0)) ||
                 (t.left + t.cutWidth < t.width && !seeThroughLine(s, s->w - 1, 0)) ||
                 (t.top + t.cutHeight < t.height && !seeThroughLine(s, -1, s->h - 1)))
            bad.push_back(rel + ": a cut edge inside the picture runs through visible pixels");
        SDL_FreeSurface(s);
    }
    // The reverse check, for pictures the record leaves out: one that was cut but not recorded
    // shows up as smaller than twice its points.
    for (const auto& [rel, points] : sizes) {
        // Recorded pictures were compared above, and other formats are passed over.
        if (trims.count(rel) || !endsWith(rel, ".png")) continue;
        const std::string f = (kResources / rel).string();
        SDL_Surface* s = IMG_Load(f.c_str());
        if (!s) continue;  // the manifest test names it
        if (s->w != std::lround(2 * points.first) || s->h != std::lround(2 * points.second))
            bad.push_back(rel + ": " + std::to_string(s->w) + " x " + std::to_string(s->h) +
                          " pixels but not in the trim record");
        SDL_FreeSurface(s);
    }
    EXPECT_TRUE(bad.empty()) << list(bad);
}

TEST_F(Resources, TotalSizeStaysUnder25MB) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kResources))
        if (entry.is_regular_file()) total += entry.file_size();
    // The limit is 26,214,400 bytes, and reaching it exactly already fails. The message rounds
    // down to whole KiB.
    EXPECT_LT(total, 25u * 1024 * 1024) << "resources take " << total / 1024 << " KiB";
}

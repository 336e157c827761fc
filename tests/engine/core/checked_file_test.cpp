/*
 * Checks that a file is read only if it is a regular one within the size bound of its FileKind,
 * and that a refusal says why. The tests build their files in a temporary folder and open them
 * either through CheckedFile, which can be examined between opening and reading, or through
 * readCheckedFile, which does both at once. That gap matters: a file can change after it was
 * opened, so the size found at opening does not settle what a later read may return. Big files are
 * made by resizing small ones.
 */
#include "engine/core/checked_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so every test has an empty folder of its own and
// can reuse simple file names.
class CheckedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/firecrew-checked-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed cleanup cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Whatever stands in a file's place, opening it returns at once and says
// what it is; only a regular file within its kind's bound is read.
TEST_F(CheckedFileTest, AnythingButABoundedRegularFileIsRefusedAndNamed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
        // True only where there is nothing to open, which callers can tell apart from something
        // present but refused.
        bool missing;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, "is missing", true},
        {"below a file", [](const fs::path& p) { std::ofstream(p.parent_path() / "f") << "x"; },
         "is missing", true},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder", false},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO, not a regular file", false},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device, not a regular file", false},
        {"symlink loop",
         [](const fs::path& p) {
             // The two links name each other. Relative targets are resolved in the link's own
             // folder, so bare file names are enough.
             fs::create_symlink(p.filename().string() + ".2", p);
             fs::create_symlink(p.filename(), p.string() + ".2");
         },
         "is a symlink loop", false},
        {"socket",
         [](const fs::path& p) {
             int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // A socket's path has to fit into sun_path, and snprintf would cut a longer one
             // short. A folder directly under /tmp keeps it short enough.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             // bind creates the socket file, which stays in the folder after the close.
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         "is a socket, not a regular file", false},
        {"1 MiB and a byte",
         [](const fs::path& p) {
             std::ofstream(p) << "<plist/>";
             // One byte over 1 MiB: 1048576 + 1 is the 1048577 in the expected message.
             fs::resize_file(p, (1u << 20) + 1);
         },
         "is 1048577 bytes: larger than 1 MiB, the most a particle description may be", false},
    };
    // Numbers the file names, so that what one case leaves behind is not in the way of the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.name == std::string("below a file")
                                  ? dir / "f" / "x.plist"
                                  : dir / ("case" + std::to_string(++n) + ".plist");
        c.make(path);
        CheckedFile file(path.string(), FileKind::Particles);
        EXPECT_FALSE(file.ok());
        // rfind from position 0 finds only a match at the very start, so this tests the beginning
        // of the message and allows more text after it.
        EXPECT_EQ(file.problem().rfind(c.problem, 0), 0u) << file.problem();
        EXPECT_EQ(file.missing(), c.missing);
        // Filled beforehand to show that a failed read empties the string, so old content cannot
        // pass for the file's.
        std::string bytes = "left over";
        EXPECT_FALSE(file.readAll(bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

// The bound itself is still allowed: a file of exactly that size is read whole, and one more byte
// gets it refused with the bound named in the message.
TEST_F(CheckedFileTest, EachKindReadsUpToItsBoundAndNoFurther) {
    const FileKind kinds[] = {
        FileKind::Picture, FileKind::Particles,    FileKind::SoundEffect,  FileKind::Music,
        FileKind::Font,    FileKind::PictureSizes, FileKind::PictureCover, FileKind::PictureTrims,
        FileKind::Script,  FileKind::Settings};
    for (FileKind kind : kinds) {
        SCOPED_TRACE(fileKindName(kind));
        const uint64_t bound = maxFileBytes(kind);
        EXPECT_GE(bound, 1u << 20);
        const fs::path path = dir / "f";
        // Opening truncates what the previous kind left at this path, and the temporary stream is
        // closed before the resize, so "start" is already on disk by then.
        std::ofstream(path) << "start";
        fs::resize_file(path, bound);
        FileBytes at = readCheckedFile(path.string(), kind);
        ASSERT_TRUE(at.ok()) << at.problem;
        EXPECT_EQ(at.bytes.size(), bound);
        EXPECT_EQ(at.bytes.substr(0, 5), "start");
        fs::resize_file(path, bound + 1);
        FileBytes over = readCheckedFile(path.string(), kind);
        EXPECT_FALSE(over.ok());
        EXPECT_NE(over.problem.find(byteSizeText(bound)), std::string::npos) << over.problem;
        EXPECT_TRUE(over.bytes.empty());
    }
}

TEST_F(CheckedFileTest, AFileThatGrowsPastItsBoundWhileOpenIsRefused) {
    const fs::path path = dir / "growing.plist";
    std::ofstream(path) << "<plist/>";
    CheckedFile file(path.string(), FileKind::Particles);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.size(), 8u);
    // The 8 bytes passed the check at opening. Now the file is 3 MiB, over the 1 MiB bound for
    // particles, so readAll has to watch the bound as it reads.
    fs::resize_file(path, 3u << 20);
    std::string bytes;
    EXPECT_FALSE(file.readAll(bytes));
    EXPECT_NE(file.problem().find("grew while it was read"), std::string::npos) << file.problem();

    // A file that shrank is read as it is now.
    std::ofstream(path) << "0123456789";
    CheckedFile shrinking(path.string(), FileKind::Particles);
    // Ten bytes at opening, four when read: readAll must return what is there and not fail or pad
    // up to the earlier size.
    fs::resize_file(path, 4);
    ASSERT_TRUE(shrinking.readAll(bytes));
    EXPECT_EQ(bytes, "0123");
}

// readAt takes an offset and a length, and reaching past the end is no error: 8 bytes from offset
// 7 of 10 give the last three, and offset 20 gives an empty piece. Going back to 0 shows that
// reads do not depend on the one before.
TEST_F(CheckedFileTest, ReadsAPieceAnywhere) {
    const fs::path path = dir / "p.png";
    std::ofstream(path) << "0123456789";
    CheckedFile file(path.string(), FileKind::Picture);
    std::string piece;
    ASSERT_TRUE(file.readAt(7, 8, piece));
    EXPECT_EQ(piece, "789");
    ASSERT_TRUE(file.readAt(0, 4, piece));
    EXPECT_EQ(piece, "0123");
    ASSERT_TRUE(file.readAt(20, 4, piece));
    EXPECT_EQ(piece, "");
}

}  // namespace
}  // namespace engine

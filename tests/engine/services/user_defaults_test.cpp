/*
 * Drives the settings store through real files: values are set in memory, flushed to settings.txt
 * and read back after a simulated relaunch. The store is one shared object, so setup points it at
 * a fresh temporary directory and teardown points it away again. The file is text, a header line
 * and then one key=type:value line per entry, with escapes for characters that would break a line.
 * Many tests are about trouble, such as damaged, huge or odd files, failed writes and values too
 * large to read back, and check what is kept, what falls back and what the log says.
 */
#include "engine/core/user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are on disk, line ends and NULs included. A file that cannot be opened
// gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the parent directories first, since setup does not create the config directory. The
// temporary stream closes at the end of its statement, so the text is in the file before the next
// load.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/firecrew-defaults-XXXXXX";
        root = mkdtemp(pattern);
        // Only named here, not created, so each test begins like a first launch.
        dir = root / "config";
        defaults.setDirectory(dir.string());
        setLogToStderr(false);
        // Attached after the directory is set, so the collected lines begin with what the test
        // itself causes.
        listener = addLogListener([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        removeLogListener(listener);
        setLogToStderr(true);
        // Also undoes the /dev/full path when a failed ASSERT ended that test early.
        defaults.setTemporaryPathForTesting("");
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        // One test takes the write permission from this directory; without it, files inside could
        // not be deleted.
        if (fs::exists(dir)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
        defaults.setDirectory("/nonexistent-firecrew-test-dir");
    }
    // Forgets memory and reads the file again, as a new launch would.
    void relaunch() { defaults.setDirectory(dir.string()); }
    // Searches every line since logs was last cleared, so a test that repeats a load has to clear
    // it to tell the rounds apart.
    bool logged(const std::string& text) const {
        for (auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Worked out on each call, because some tests point dir somewhere else.
    fs::path settings() const { return dir / "settings.txt"; }

    UserDefaults& defaults = UserDefaults::shared();
    fs::path root, dir;
    std::vector<std::string> logs;
    int listener = 0;
};

TEST_F(UserDefaultsTest, AbsentKeysGiveTheFallback) {
    EXPECT_TRUE(defaults.boolForKey("sound", true));
    EXPECT_EQ(defaults.intForKey("n", 7), 7);
    EXPECT_EQ(defaults.floatForKey("f", 0.5f), 0.5f);
    EXPECT_EQ(defaults.stringForKey("s", "x"), "x");
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_TRUE(logs.empty()) << "a missing file is the normal first launch";
}

TEST_F(UserDefaultsTest, EveryTypeSurvivesARelaunch) {
    defaults.setBool("sound", false);
    // The smallest 32-bit int, written as a subtraction because 2147483648 by itself does not fit
    // an int.
    defaults.setInt("best", -2147483647 - 1);
    defaults.setFloat("volume", 0.1f);
    // Written raw, the newline would end the entry and the backslash would start an escape. In the
    // key below, a bare = would end the key too early.
    defaults.setString("name", "line1\nline2\\ tab\t= end\r");
    defaults.setString("odd=key\\\n", "v");
    defaults.setString("empty", "");
    ASSERT_TRUE(defaults.flush());
    relaunch();
    EXPECT_FALSE(defaults.boolForKey("sound", true));
    EXPECT_EQ(defaults.intForKey("best"), -2147483647 - 1);
    // Exact equality on purpose: 0.1f has to be written with enough digits to give back the same
    // float.
    EXPECT_EQ(defaults.floatForKey("volume"), 0.1f);
    EXPECT_EQ(defaults.stringForKey("name"), "line1\nline2\\ tab\t= end\r");
    EXPECT_EQ(defaults.stringForKey("odd=key\\\n"), "v");
    EXPECT_TRUE(defaults.hasKey("empty"));
    // A stored empty string is a value, not an absence, so the fallback stays unused.
    EXPECT_EQ(defaults.stringForKey("empty", "fallback"), "");
    EXPECT_FALSE(defaults.loadedCorruptFile());
}

TEST_F(UserDefaultsTest, OtherTypeGivesTheFallbackButIntsReadAsFloats) {
    defaults.setString("sound", "yes");
    defaults.setInt("count", 3);
    EXPECT_TRUE(defaults.boolForKey("sound", true));
    EXPECT_EQ(defaults.floatForKey("count"), 3.0f);
    // The conversion is narrow: an int reads as a float, but not as a string.
    EXPECT_EQ(defaults.stringForKey("count", "none"), "none");
}

TEST_F(UserDefaultsTest, FlushCreatesMissingDirectoriesAndLeavesNoTemporaryFile) {
    dir = root / "a" / "b" / "c";
    defaults.setDirectory(dir.string());
    defaults.setBool("sound", true);
    ASSERT_TRUE(defaults.flush());
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.txt"}));
    // The whole format in one example: the header, then key, type letter, colon and value, with
    // true written as 1.
    EXPECT_EQ(readFile(settings()), "# firecrew settings 1\nsound=b:1\n");
}

TEST_F(UserDefaultsTest, FlushWithoutChangesWritesNothing) {
    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(fs::exists(dir));
    defaults.setBool("sound", true);
    ASSERT_TRUE(defaults.flush());
    relaunch();
    defaults.setBool("sound", true);  // same value: not a change
    // With the file out of the way, any rewrite would show up as a new file.
    fs::remove(settings());
    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(fs::exists(settings())) << "an unchanged store must not be rewritten";
}

TEST_F(UserDefaultsTest, DirectoryThatCannotBeMadeFailsTheFlushAndKeepsTheChanges) {
    // A plain file as the parent stops the directory from being made whatever the user's rights,
    // so this works for root too.
    writeFile(root / "plainfile", "not a directory");
    dir = root / "plainfile" / "config";
    defaults.setDirectory(dir.string());
    defaults.setBool("sound", false);
    EXPECT_FALSE(defaults.flush());
    EXPECT_TRUE(logged(dir.string())) << "the log names the directory";
    EXPECT_FALSE(defaults.boolForKey("sound", true)) << "the change stays in memory";
}

TEST_F(UserDefaultsTest, ReadOnlyDirectoryFailsTheFlush) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    fs::create_directories(dir);
    // Reading and entering stay allowed; what fails is creating a file inside.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    defaults.setInt("n", 1);
    EXPECT_FALSE(defaults.flush());
    EXPECT_TRUE(logged("settings not saved"));
}

TEST_F(UserDefaultsTest, FullDiskFailsTheFlushAndKeepsTheOldFile) {
    defaults.setBool("sound", true);
    ASSERT_TRUE(defaults.flush());
    const std::string before = readFile(settings());

    // Writes to this device fail with "no space left", as on a full disk. The flush goes through
    // the temporary path, so the settings file itself has to stay untouched.
    defaults.setTemporaryPathForTesting("/dev/full");
    defaults.setBool("sound", false);
    EXPECT_FALSE(defaults.flush());
    EXPECT_TRUE(logged("settings not saved"));
    EXPECT_EQ(readFile(settings()), before);
    ASSERT_TRUE(fs::exists("/dev/full")) << "the seam must never delete what it was given";

    // Once there is room again the pending change goes out.
    defaults.setTemporaryPathForTesting("");
    // The failed flush has to leave the change marked as unsaved, or this one would report success
    // and write nothing.
    EXPECT_TRUE(defaults.flush());
    relaunch();
    EXPECT_FALSE(defaults.boolForKey("sound", true));
}

TEST_F(UserDefaultsTest, CorruptFileGivesDefaultsAndIsKeptUntilARealChangeIsFlushed) {
    const std::string cases[] = {
        "garbage without equals\n",
        "sound=x:1\n",           // unknown type
        "sound=b:2\n",           // a bool is 0 or 1
        "best=i:12abc\n",        // not a number
        "best=i:99999999999\n",  // out of range
        "volume=f:nan\n",
        "name=s:bad\\q escape\n",
        "sound=b1\n",  // no colon
        "=s:no key\n",
        "sound=b:1\nname=s:trailing\\",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        logs.clear();
        writeFile(settings(), text);
        relaunch();
        EXPECT_TRUE(defaults.boolForKey("sound", true));
        EXPECT_TRUE(defaults.loadedCorruptFile());
        EXPECT_TRUE(logged(settings().string()));
        EXPECT_TRUE(defaults.flush());
        EXPECT_EQ(readFile(settings()), text) << "no change, so the file stays as found";

        // No case loads sound as false, so this is a real change and the flush replaces the
        // damaged file.
        defaults.setBool("sound", false);
        EXPECT_TRUE(defaults.flush());
        relaunch();
        EXPECT_FALSE(defaults.loadedCorruptFile());
        EXPECT_FALSE(defaults.boolForKey("sound", true));
    }
}

TEST_F(UserDefaultsTest, CommentsAndBlankLinesAreFine) {
    writeFile(settings(), "# hand-edited\n\nsound=b:0\n# more\nbest=i:5\n");
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_FALSE(defaults.boolForKey("sound", true));
    EXPECT_EQ(defaults.intForKey("best"), 5);
}

TEST_F(UserDefaultsTest, UnreadableFileCountsAsCorrupt) {
    fs::create_directories(settings());  // a directory where the file should be
    relaunch();
    EXPECT_TRUE(defaults.boolForKey("sound", true));
    EXPECT_TRUE(defaults.loadedCorruptFile());
    EXPECT_TRUE(logged(settings().string()));
    defaults.setBool("sound", false);
    EXPECT_FALSE(defaults.flush()) << "cannot replace a directory; must say so";
}

TEST_F(UserDefaultsTest, RemovedKeyIsGoneAfterARelaunch) {
    defaults.setInt("a", 1);
    defaults.setInt("b", 2);
    ASSERT_TRUE(defaults.flush());
    // Removing a key has to count as a change, or the next flush would write nothing and the key
    // would come back.
    defaults.removeKey("a");
    ASSERT_TRUE(defaults.flush());
    relaunch();
    EXPECT_FALSE(defaults.hasKey("a"));
    EXPECT_EQ(defaults.intForKey("b"), 2);
}

TEST_F(UserDefaultsTest, EveryStorableKeyAndValueReadsBackTheSame) {
    using namespace std::string_literals;
    // Built from the characters the format itself uses: # for comments, = after the key, the
    // backslash for escapes, and line ends. The s suffix keeps what follows a NUL, where a plain
    // literal would be cut. The key "\\0" is a backslash and a zero, which must not come back as a
    // NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"#hash", "a value"},  // a key that looks like a comment line
        {"#", "#"},
        {"\\#not-an-escape", "\\#"},
        {"nul\0key"s, "nul\0value"s},
        {"tail-nul"s, "end\0"s},
        {"\\0", "\\0 literally"},
        {"==", "=a=b="},
        {"lines", "\n\r\n\t#\n"},
        {" spaced ", "  "},
    };
    for (const auto& [key, value] : cases) defaults.setString(key, value);
    defaults.setInt("#best", 12);
    ASSERT_TRUE(defaults.flush());
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    // The fallback equals none of the stored values, so a lost key cannot pass for a good one.
    for (const auto& [key, value] : cases)
        EXPECT_EQ(defaults.stringForKey(key, "<absent>"), value) << key;
    EXPECT_EQ(defaults.intForKey("#best"), 12);
    const std::string text = readFile(settings());
    EXPECT_EQ(text.find('\0'), std::string::npos) << "the file stays text";
}

TEST_F(UserDefaultsTest, FilesWrittenBeforeTheNewEscapesReadTheSame) {
    using namespace std::string_literals;
    // Older writers put a NUL byte into the file as it was.
    writeFile(
        settings(),
        "# firecrew settings 1\nsound=b:0\nname=s:a\\\\b=c\\td\\n\nk\\=ey=i:3\nraw=s:x\0y\n"s);
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_FALSE(defaults.boolForKey("sound", true));
    // On disk the value reads a\\b=c\td\n. The escapes become one backslash, a tab and a line end;
    // the bare = is plain text, because the key has already ended.
    EXPECT_EQ(defaults.stringForKey("name"), "a\\b=c\td\n");
    EXPECT_EQ(defaults.intForKey("k=ey"), 3);
    // A raw NUL is accepted inside a string, though not inside a number.
    EXPECT_EQ(defaults.stringForKey("raw"), "x\0y"s);
}

TEST_F(UserDefaultsTest, NulInsideANumberMakesTheFileCorrupt) {
    using namespace std::string_literals;
    // A number parser that stops at the first NUL would see a good 5 or 0.5 here, so the check has
    // to cover the whole length of the value.
    for (const std::string& text : {"best=i:5\0junk\n"s, "volume=f:0.5\0\n"s}) {
        writeFile(settings(), text);
        relaunch();
        EXPECT_TRUE(defaults.loadedCorruptFile());
        // Holds in both rounds for different reasons: in the first the damaged entry is dropped,
        // in the second there is no such key.
        EXPECT_EQ(defaults.intForKey("best", -1), -1);
    }
}

// Something other than a small regular file where the settings belong must
// neither hang nor exhaust the start: defaults, a log line, the thing left as
// it is until a real change is saved over it.
TEST_F(UserDefaultsTest, OddOrHugeThingsInThePlaceOfTheFileAreCorrupt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* logText;
    };
    // Opening a fifo for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so the kind of file has to be known before its content is read.
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"1 MiB and a byte",
         [](const fs::path& p) {
             writeFile(p, "sound=b:0\n");
             // Zero bytes fill the file up to one byte over the bound. The good first line says
             // false, so the true expected below shows that it is not used.
             fs::resize_file(p, (1u << 20) + 1);
         },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a saved file here, and mkfifo and create_symlink fail on a path
        // that exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(settings());
        // Looks at the link itself; fs::status would follow it to the device and miss a replaced
        // link.
        const auto typeBefore = fs::symlink_status(settings()).type();
        logs.clear();
        relaunch();
        EXPECT_TRUE(defaults.boolForKey("sound", true));
        EXPECT_TRUE(defaults.loadedCorruptFile());
        EXPECT_TRUE(logged(settings().string()) && logged(c.logText));
        EXPECT_TRUE(defaults.flush());
        EXPECT_EQ(fs::symlink_status(settings()).type(), typeBefore) << "left as found";

        defaults.setBool("sound", false);
        EXPECT_TRUE(defaults.flush());
        // The save has to put a regular file in place of the link, not write through it to the
        // device.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings())));
        relaunch();
        EXPECT_FALSE(defaults.loadedCorruptFile());
        EXPECT_FALSE(defaults.boolForKey("sound", true));
    }
}

TEST_F(UserDefaultsTest, AFileOfExactly1MiBIsStillRead) {
    std::string text = "sound=b:0\n";
    // The first line takes 10 bytes and the last newline 1, so 1048565 # signs bring the file to
    // 1048576 bytes. They form one long comment line, which the reader skips.
    text += std::string((1u << 20) - text.size() - 1, '#') + "\n";
    ASSERT_EQ(text.size(), 1u << 20);
    writeFile(settings(), text);
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_FALSE(defaults.boolForKey("sound", true));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Whatever the game stores, the file it then writes is one the next launch
// reads: a store that would take it past the reader's bound is refused, and
// everything else stays.
TEST_F(UserDefaultsTest, AStoreThatWouldMakeAnUnreadableFileIsRefusedAndTheRestKept) {
    const size_t mib = 1u << 20;
    struct Case {
        const char* name;
        std::string key;
        std::string value;
        bool stored;
    };
    // The header line and "sound=b:0\n" and "best=i:5\n" take 41 bytes; an
    // entry "k=s:...\n" takes 5 more than its value.
    const size_t room = mib - 41 - 5;
    // room is 1048530, so the last value brings the file to exactly 1048576 bytes, which is still
    // allowed. The 524266 newlines take two characters each on disk, 1048532 in all, and go over
    // the bound although the value in memory is about half of it. The check therefore has to
    // measure the escaped text.
    const Case cases[] = {
        {"a value of 1 MiB", "big", std::string(mib, 'v'), false},
        {"a key of 1 MiB", std::string(mib, 'k'), "v", false},
        {"escapes that double a value", "nl", std::string(room / 2 + 1, '\n'), false},
        {"a value that just fits", "k", std::string(room, 'v'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the file is not enough, since the store still holds the values of the case
        // before; the relaunch drops them.
        fs::remove_all(dir);
        relaunch();
        logs.clear();
        defaults.setBool("sound", false);
        defaults.setInt("best", 5);
        // Stored last, so the entries already there count towards the size, and a refusal must not
        // disturb them.
        defaults.setString(c.key, c.value);
        EXPECT_EQ(defaults.hasKey(c.key), c.stored);
        EXPECT_EQ(logged("not storing"), !c.stored);
        ASSERT_TRUE(defaults.flush());
        EXPECT_LE(fs::file_size(settings()), mib);
        relaunch();
        EXPECT_FALSE(defaults.loadedCorruptFile());
        EXPECT_FALSE(defaults.boolForKey("sound", true));
        EXPECT_EQ(defaults.intForKey("best"), 5);
        EXPECT_EQ(defaults.hasKey(c.key), c.stored);
    }
}

TEST_F(UserDefaultsTest, AStoredValueThatWouldGrowTooLargeKeepsItsOldValue) {
    defaults.setString("name", "Sam");
    // The size has to be checked before the old value is given up, or "Sam" would be lost along
    // with the refused text.
    defaults.setString("name", std::string(1u << 20, 'x'));
    EXPECT_EQ(defaults.stringForKey("name"), "Sam");
    EXPECT_TRUE(logged("\"name\""));
    ASSERT_TRUE(defaults.flush());
    relaunch();
    EXPECT_EQ(defaults.stringForKey("name"), "Sam");
}

// A file the load refused is never overwritten with less than what could be
// read from it, unless the log says plainly that it is being replaced.
TEST_F(UserDefaultsTest, ARefusedFileIsReplacedWithWhatItHeldOrWithAPlainWord) {
    // The damage is on the third line with a good entry after it, so the load has to carry on past
    // it for the name to survive.
    writeFile(settings(), "sound=b:0\nbest=i:5\nthis line is damaged\nname=s:Sam\n");
    relaunch();
    EXPECT_TRUE(defaults.loadedCorruptFile());
    EXPECT_TRUE(logged("line 3"));
    EXPECT_FALSE(defaults.boolForKey("sound", true)) << "the sound switch the child set";
    // A new key gives the flush something to write; the entries read from the damaged file go out
    // with it.
    defaults.setInt("level", 2);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(logged("1 unreadable line is gone"));
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_FALSE(defaults.boolForKey("sound", true));
    EXPECT_EQ(defaults.intForKey("best"), 5);
    EXPECT_EQ(defaults.stringForKey("name"), "Sam");
    EXPECT_EQ(defaults.intForKey("level"), 2);

    // Nothing of a file over the bound is read, so nothing of it can be
    // kept: the save that replaces it says so.
    writeFile(settings(), "sound=b:0\nbig=s:" + std::string(1u << 20, 'x') + "\n");
    relaunch();
    EXPECT_TRUE(defaults.loadedCorruptFile());
    EXPECT_TRUE(logged("leaving the file as it is"));
    // The load logs the path as well, so the old lines have to go for the check below to be about
    // the save.
    logs.clear();
    defaults.setBool("sound", false);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(logged(settings().string()) && logged("what it held is lost"));
    relaunch();
    EXPECT_FALSE(defaults.loadedCorruptFile());
    EXPECT_FALSE(defaults.boolForKey("sound", true));
}

}  // namespace
}  // namespace engine

/*
 * Checks how a resource folder is judged and chosen, and that the runner refuses to start without
 * a usable one. A fixture builds a temporary tree with one good folder and several bad ones. The
 * tests go from the inside out: first the reason one folder is rejected, then the choice between a
 * requested folder and a list of defaults, then a whole headless run whose exit status and error
 * text follow from that choice. Tests share no folder, because SetUp makes a new tree for each and
 * TearDown deletes it.
 */
#include "app/runner/resource_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/resources.h"
#include "engine/nodes/layer.h"

namespace firecrew {
namespace {

namespace fs = std::filesystem;

const std::string kMarker = "fonts/game.ttf";

class ResourceRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/firecrew-resources-XXXXXX";
        dir = mkdtemp(pattern);
        good = (dir / "good").string();
        fs::create_directories(good + "/fonts");
        std::ofstream(good + "/" + kMarker) << "font";
        std::ofstream((dir / "file").string()) << "not a folder";
        fs::create_directories(dir / "empty");
        fs::create_directories(dir / "marker-is-folder" / kMarker);
        fs::create_directories(dir / "marker-is-empty" / "fonts");
        std::ofstream((dir / "marker-is-empty" / kMarker).string());
        // The two links point at each other, so resolving either never reaches a folder. The first
        // is made while its target does not exist yet, which a symlink allows.
        fs::create_directory_symlink(dir / "loop-b", dir / "loop-a");
        fs::create_directory_symlink(dir / "loop-a", dir / "loop-b");
    }
    void TearDown() override {
        std::error_code ec;
        // A folder without permissions cannot be listed by an ordinary user, so they come back
        // before remove_all. Tests that made no such folder get an error in ec here instead of an
        // exception.
        fs::permissions(dir / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string at(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    std::string good;
};

// An empty problem string means the folder will do. With an empty marker only the folder itself is
// judged: the empty folder passes, while a missing path or a plain file still fails.
TEST_F(ResourceRootTest, SaysWhyAFolderWillNotDo) {
    struct Case {
        std::string root;
        std::string marker;
        std::string problem;
    } cases[] = {
        {good, kMarker, ""},
        {at("empty"), "", ""},  // nothing asked of it
        {"", kMarker, "it is missing"},
        {at("nowhere"), kMarker, "it is missing"},
        {at("nowhere"), "", "it is missing"},
        {at("file"), kMarker, "it is not a folder"},
        {at("file"), "", "it is not a folder"},
        {at("empty"), kMarker, "it has no fonts/game.ttf"},
        {at("marker-is-folder"), kMarker, "its fonts/game.ttf cannot be read"},
        {at("marker-is-empty"), kMarker, "its fonts/game.ttf cannot be read"},
        {at("loop-a"), kMarker, "it is a symlink loop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resourceRootProblem(c.root, c.marker), c.problem) << c.root << " / " << c.marker;
    }
}

TEST_F(ResourceRootTest, AFolderThatCannotBeOpenedIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold back root";
    // The file is written before the permissions go, since nothing could be created inside
    // afterwards. Its presence shows that the message is about access and not about an absent
    // marker.
    fs::create_directories(dir / "locked" / "fonts");
    std::ofstream((dir / "locked" / kMarker).string()) << "font";
    fs::permissions(dir / "locked", fs::perms::none);
    EXPECT_EQ(resourceRootProblem(at("locked"), kMarker), "it cannot be read");
}

TEST_F(ResourceRootTest, TheRequestedFolderIsUsedOrRefusedNeverSkipped) {
    ResourceChoice chosen = chooseResourceRoot(good, {at("nowhere")}, kMarker);
    EXPECT_EQ(chosen.root, good);
    EXPECT_EQ(chosen.error, "");

    // A bad --resources is an error even with a good default at hand, and
    // even for an application that needs no files.
    for (const std::string& marker : {kMarker, std::string()}) {
        ResourceChoice refused = chooseResourceRoot(at("file"), {good}, marker);
        EXPECT_EQ(refused.root, "");
        EXPECT_EQ(refused.error,
                  "firecrew: cannot use " + at("file") +
                      " as the game's resources: it is not a folder; point to them with "
                      "--resources DIR");
    }
}

TEST_F(ResourceRootTest, TheDefaultIsTheFirstCandidateThatWillDo) {
    std::string second = (dir / "second").string();
    fs::copy(good, second, fs::copy_options::recursive);
    // The first two candidates fail, one missing and one without the marker. Both good and its
    // copy would do, so getting good shows that list order decides.
    ResourceChoice chosen =
        chooseResourceRoot("", {at("nowhere"), at("empty"), good, second}, kMarker);
    EXPECT_EQ(chosen.root, good);
    EXPECT_EQ(chosen.error, "");
}

TEST_F(ResourceRootTest, NoCandidateGivesOneLineNamingEveryPlaceLooked) {
    ResourceChoice none = chooseResourceRoot("", {at("nowhere"), at("file"), at("empty")}, kMarker);
    EXPECT_EQ(none.root, "");
    EXPECT_EQ(none.error, "firecrew: cannot find the game's resources; looked in " + at("nowhere") +
                              " (it is missing), " + at("file") + " (it is not a folder), " +
                              at("empty") +
                              " (it has no fonts/game.ttf); point to them with --resources DIR");
    EXPECT_EQ(none.error.find('\n'), std::string::npos);

    // An application that needs no files starts without them.
    ResourceChoice standIn = chooseResourceRoot("", {at("nowhere")}, "");
    // Without a marker the candidate comes back as the root although it does not exist, and no
    // error is set; resourceRootProblem on its own would call the same folder missing.
    EXPECT_EQ(standIn.root, at("nowhere"));
    EXPECT_EQ(standIn.error, "");
}

TEST(ResourceCandidatesTest, InstalledDataFolderFirstThenBesideTheProgram) {
    // The installed folder is found from the parent of the program's folder: /opt/fc/bin gives
    // /opt/fc/share/firecrew. The root has no parent above it, so / gives /share/firecrew, and an
    // empty folder leaves one relative candidate.
    EXPECT_EQ(defaultResourceCandidates("/opt/fc/bin"),
              (std::vector<std::string>{"/opt/fc/share/firecrew", "/opt/fc/bin/resources"}));
    EXPECT_EQ(defaultResourceCandidates("/"),
              (std::vector<std::string>{"/share/firecrew", "/resources"}));
    EXPECT_EQ(defaultResourceCandidates(""), (std::vector<std::string>{"resources"}));
    EXPECT_FALSE(programDir().empty());
    EXPECT_EQ(programDir().front(), '/');
}

// The runner refuses before any window opens or the game is built.
class CountingApp : public engine::Application {
  public:
    explicit CountingApp(int* launches) : launches_(launches) {}
    bool didFinishLaunching() override {
        ++*launches_;
        engine::Director::shared().runWithScene(engine::Scene::create());
        return true;
    }

  private:
    int* launches_;
};

TEST_F(ResourceRootTest, RunnerExitsThreeWithOneLineWhenTheResourcesWillNotDo) {
    engine::setLogToStderr(false);
    struct Case {
        std::string resources;
        int status;
        std::string error;
    } cases[] = {
        {good, kExitOk, ""},
        {at("nowhere"), kExitCannotStart,
         "firecrew: cannot use " + at("nowhere") +
             " as the game's resources: it is missing; point to them with "
             "--resources DIR\n"},
        {at("empty"), kExitCannotStart,
         "firecrew: cannot use " + at("empty") +
             " as the game's resources: it has no fonts/game.ttf; point to them "
             "with --resources DIR\n"},
    };
    for (const Case& c : cases) {
        ParsedOptions parsed = parseOptions({"--headless", "--max-seconds", "0.1", "--resources",
                                             c.resources, "--config-dir", at("config")});
        ASSERT_EQ(parsed.error, "");
        parsed.options.resourceMarker = kMarker;
        int launches = 0, built = 0;
        std::ostringstream out, err;
        Runner runner(
            parsed.options,
            [&] {
                ++built;
                return std::make_unique<CountingApp>(&launches);
            },
            RunnerStreams{nullptr, &out, &err});
        EXPECT_EQ(runner.run(), c.status) << c.resources;
        EXPECT_EQ(err.str(), c.error);
        // The factory must not be called at all on a refusal, which places the resource check
        // ahead of the game's construction.
        EXPECT_EQ(built, c.status == kExitOk ? 1 : 0) << c.resources;
        if (c.status == kExitOk) {
            EXPECT_EQ(engine::resourceRoot(), good);
        }
    }
    engine::setLogToStderr(true);
}

}  // namespace
}  // namespace firecrew

// A damaged install must never stop the game. Every content file of the
// manifest is, one at a time, deleted, emptied, cut in half, replaced by
// garbage and replaced by a FIFO in a copy of the resource folder; the part of the game that uses
// it is then played through and must still reach the next scene. A damaged
// picture must also be named in the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/Component/Cushion.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/Component/Ladder.h"
#include "Classes/app/GameController.h"
#include "Classes/dressup/CategoryLayer.h"
#include "Classes/dressup/DressUpLayer.h"
#include "Classes/drive/DriveCarLayer.h"
#include "Classes/drive/DrivePlaneLayer.h"
#include "Classes/menus/GameSelectLayer.h"
#include "Classes/menus/VehicleSelectLayer.h"
#include "Classes/planerescue/PlaneRescueLayer.h"
#include "Classes/truckrescue/AddGasLayer.h"
#include "Classes/truckrescue/CarRescueLayer.h"
#include "Classes/truckrescue/HydrantLayer.h"
#include "Classes/util/DRScrollView.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"
#include "engine/widgets/control_button.h"
#include "tests/fixtures/odd_files.h"
#include "tests/game/menus/menus_test_util.h"
#include "tests/game/playthrough.h"

namespace fs = std::filesystem;
using engine::Node;
using engine::TestHarness;
using engine::Vec2;

namespace {

// ---- The resource copy ----------------------------------------------------

std::vector<std::string> manifest() {
    std::ifstream in(std::string(FIRECREW_SOURCE_DIR) + "/assets/manifest.txt");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') files.push_back(line);
    return files;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isPicture(const std::string& file) {
    const std::string ext = fs::path(file).extension().string();
    return ext == ".png" || ext == ".jpg";
}

// A copy of the built resources for this process, removed at the end.
class ResourceCopy {
  public:
    ResourceCopy() {
        std::string tmpl = (fs::temp_directory_path() / "firecrew-faults-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = fs::path(tmpl) / "resources";
        fs::copy(FIRECREW_RESOURCE_DIR, root_, fs::copy_options::recursive);
    }
    ~ResourceCopy() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_.parent_path(), ec);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

enum class Damage { Deleted, Emptied, Truncated, Garbage, Fifo };

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Deleted:
            return "Deleted";
        case Damage::Emptied:
            return "Emptied";
        case Damage::Truncated:
            return "Truncated";
        case Damage::Garbage:
            return "Garbage";
        case Damage::Fifo:
            return "Fifo";
    }
    return "?";
}

// Damages one file of the copy and puts it back when it goes.
class DamagedFile {
  public:
    DamagedFile(const fs::path& root, const std::string& file, Damage damage) : path_(root / file) {
        std::ifstream in(path_, std::ios::binary);
        original_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        in.close();
        switch (damage) {
            case Damage::Deleted:
                fs::remove(path_);
                break;
            case Damage::Emptied:
                write({});
                break;
            case Damage::Truncated:
                write(original_.substr(0, original_.size() / 2));
                break;
            case Damage::Garbage: {
                std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(file)));
                std::string junk(std::max<size_t>(original_.size(), 64), '\0');
                for (char& c : junk) c = static_cast<char>(random());
                write(junk);
                break;
            }
            case Damage::Fifo:
                // Opened the ordinary way, it waits for a writer for good.
                oddfiles::makeOddity(path_, oddfiles::Oddity::Fifo, 0);
                break;
        }
    }
    ~DamagedFile() {
        // Writing into a FIFO would wait for a reader.
        if (fs::is_fifo(fs::symlink_status(path_))) fs::remove(path_);
        write(original_);
    }

  private:
    void write(const std::string& bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fs::path path_;
    std::string original_;
};

// ---- The play-throughs ----------------------------------------------------

// Taps the centre of the first match, seen or not (pieces that blink).
void tapAny(TestHarness& h, const std::string& selector) {
    auto all = h.findAllIncludingHidden(selector);
    ASSERT_FALSE(all.empty()) << selector;
    h.tap(TestHarness::centreOf(all.front()));
}

// Waits for the selector to be visible (at most `seconds`), then taps it.
void tapWhenShown(TestHarness& h, const std::string& selector, double seconds = 3) {
    for (int i = 0; i < seconds * 60 && !h.find(selector); ++i) h.frames(1);
    ASSERT_TRUE(h.tapNode(selector)) << selector;
}

template <class T>
T* mainLayer(engine::Scene* scene) {
    return static_cast<T*>(scene->children().front());
}

template <class T>
T* childOfClass(const Node* parent, const char* name) {
    for (Node* child : parent->children())
        if (std::string(child->className()) == name) return static_cast<T*>(child);
    return nullptr;
}

void launchToTheAlarm(gametest::GameStage& stage, const std::string&) {
    TestHarness& h = stage.harness();
    ASSERT_TRUE(stage.launch());
    h.advance(3.5 + 2.3);
    tapWhenShown(h, "MenuItemImage#10");
    h.advance(1);
}

void alarmToTheGarage(gametest::GameStage& stage, const std::string&) {
    srand48(3);
    menustest::runScene(stage, [] { return GameSelectLayer::scene(); });
    TestHarness& h = stage.harness();
    Node* target = h.findAllIncludingHidden("MenuItemImage#100").front();
    h.advance(10.45);
    h.tap(TestHarness::centreOf(target));
    h.advance(3.5);
}

void garageToTheDrive(gametest::GameStage& stage, const std::string&) {
    GameController::getInstance()->setCurGameIndex(Mission::Car);
    GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(0));
    menustest::runScene(stage, [] { return VehicleSelectLayer::scene(); });
    TestHarness& h = stage.harness();
    h.advance(10.9);
    tapAny(h, "ControlButton#201");
    h.advance(7.5);
}

void driveToTheRescue(gametest::GameStage& stage, const std::string&) {
    GameController::getInstance()->setCurVehicleIndex(Vehicle::Car);
    srand48(7);
    engine::Scene* scene = nullptr;
    menustest::runScene(stage, [&] { return scene = DriveCarLayer::scene(); });
    TestHarness& h = stage.harness();
    h.advance(3.05);
    h.tilt(0.3, 0.2);
    h.advance(4);  // items come, some are hit
    mainLayer<DriveCarLayer>(scene)->onPassScore();
    h.advance(3.5);
}

void flightToTheRescue(gametest::GameStage& stage, const std::string&) {
    GameController::getInstance()->setCurVehicleIndex(Vehicle::Plane);
    srand48(7);
    engine::Scene* scene = nullptr;
    menustest::runScene(stage, [&] { return scene = DrivePlaneLayer::scene(); });
    TestHarness& h = stage.harness();
    h.advance(3.05);
    h.tilt(-0.2, 0.3);
    h.advance(4);
    mainLayer<DrivePlaneLayer>(scene)->onPassScore();
    h.advance(3.5);
}

// The car rescue the whole way: cushion, jumpers, ladder, hydrant, fires.
void carRescueToTheDressUp(gametest::GameStage& stage, const std::string&) {
    srand48(2);
    menustest::runScene(stage, [] { return CarRescueLayer::scene(); });
    TestHarness& h = stage.harness();
    auto* layer = static_cast<CarRescueLayer*>(h.findAllIncludingHidden("CarRescueLayer").front());
    FireTruck* car = layer->getCar();
    Cushion* cushion = layer->getCushion();
    h.advance(2.6);
    h.tap(TestHarness::centreOf(car->getCushionButton()));
    auto* gas = childOfClass<AddGasLayer>(layer, "AddGasLayer");
    ASSERT_NE(gas, nullptr);
    for (int i = 0; i < AddGasLayer::kFullStrokes; ++i) gas->onGasBarPumped();
    h.advance(1.1);
    cushion->setPosition(360, cushion->getStartPosition().y);
    h.tap(TestHarness::centreOf(cushion));
    h.advance(1.6);
    h.tap(TestHarness::centreOf(car->getLadder()));
    h.advance(1.1);
    for (int person = 0; person < 3 && !layer->getWindowPeople().empty(); ++person) {
        const size_t before = layer->getWindowPeople().size();
        Vec2 finger = TestHarness::centreOf(car);
        finger.y = car->boundingBox().minY() + 20;
        h.down(finger.x, finger.y);
        for (int step = 0; step < 300 && layer->getWindowPeople().size() == before; ++step) {
            const engine::Rect foot = car->ladderFootprint();
            const float dx = TestHarness::centreOf(layer->getWindowPeople()[0]).x -
                             (foot.minX() + foot.maxX()) / 2;
            finger.x += dx > 0 ? 4 : -4;
            h.move(finger.x, finger.y);
        }
        h.up(finger.x, finger.y);
        h.advance(2.05);
    }
    h.advance(1.3);
    h.tap(TestHarness::centreOf(car->getHoseButton()));
    auto* hydrant = childOfClass<HydrantLayer>(layer, "HydrantLayer");
    ASSERT_NE(hydrant, nullptr);
    hydrant->onWaterPipeFinished();
    for (int i = 0; i < HydrantLayer::kFullTurns; ++i) hydrant->onWaterBarTurned();
    h.advance(2.2);
    auto* fires = childOfClass<PutDownFireLayer>(layer, "PutDownFireLayer");
    ASSERT_NE(fires, nullptr);
    playthrough::winFireGame(h, fires, h.time());
    h.advance(1.2);
}

void planeRescueToTheDressUp(gametest::GameStage& stage, const std::string&) {
    srand48(3);
    engine::Scene* scene = nullptr;
    menustest::runScene(stage, [&] { return scene = PlaneRescueLayer::scene(); });
    TestHarness& h = stage.harness();
    auto* layer = mainLayer<PlaneRescueLayer>(scene);
    h.advance(8.1);
    // The rudder winds the ladder down and up once, as a finger would.
    const Vec2 rudder = TestHarness::centreOf(layer->getRudder());
    h.drag(rudder + Vec2{60, 0}, rudder + Vec2{0, -60}, 0.3);
    h.advance(1);
    const std::vector<engine::ParticleSystem*> out(layer->getFires().begin(),
                                                   layer->getFires().end());
    for (engine::ParticleSystem* fire : out) layer->onFirePutDownDone(fire);
    h.advance(4.2);
}

// The picker that shows a dress-up file; all four for the undamaged run,
// the hat picker for files of no picker.
std::vector<int> pickersFor(const std::string& damaged) {
    const int first = CategoryLayer::kFirstCategory;
    if (damaged.empty()) return {first, first + 1, first + 2, first + 3};
    if (startsWith(damaged, "Content/Dress/Extras/")) return {first + 1};
    if (startsWith(damaged, "Content/Dress/Person/")) return {first + 2};
    if (startsWith(damaged, "Content/Dress/glasses/")) return {first + 3};
    return {first};
}

// Dresses up, turns to the finish page and goes home through the dialog.
// A file of the dress-up's own pickers is shown by its picker; the rest by
// the finish page.
void dressUpToHome(gametest::GameStage& stage, const std::string& damaged) {
    srand48(7);
    engine::Scene* scene = nullptr;
    menustest::runScene(stage, [&] { return scene = DressUpLayer::scene(); });
    TestHarness& h = stage.harness();
    auto* layer = mainLayer<DressUpLayer>(scene);
    h.advance(2.5);
    for (int category : pickersFor(damaged)) {
        tapAny(h, "MenuItemToggle#" + std::to_string(category));
        h.advance(1.3);
        CategoryLayer* picker = layer->getCategoryLayer();
        ASSERT_NE(picker, nullptr);
        h.tap(picker->getScrollView()->container()->toWorldSpace(picker->getCellCentre(0)));
        h.advance(1.0);
    }
    // The finish page only for what it shows: it is most of the leg's cost.
    if (!startsWith(damaged, "Content/Dress/")) {
        tapAny(h, "MenuItemImage[file=UI/right.png]");
        h.advance(3.0);
    }
    tapAny(h, "MenuItemImage[file=UI/home.png]");
    tapWhenShown(h, "MenuItemImage[file=UI/dialog_btn_pos.png]");
    h.advance(1.5);
}

struct Leg {
    const char* name;
    std::vector<std::string> prefixes;  // the files this leg answers for
    // Plays the leg; told which file is damaged (empty: none), so a leg with
    // many optional parts can take the one that shows it.
    std::function<void(gametest::GameStage&, const std::string& damaged)> play;
    const char* next;  // the scene it must reach
};

const std::vector<Leg>& legs() {
    static const std::vector<Leg> all = {
        {"Launch",
         {"Content/HomePage/", "Sounds/", "UI/loadingbg.png", "UI/MG.png"},
         launchToTheAlarm,
         "GameSelectLayer"},
        {"Alarm",
         {"Content/GameSelect/", "Particle/bigfire.plist", "Particle/flame.png"},
         alarmToTheGarage,
         "VehicleSelectLayer"},
        {"Garage", {"Content/VehicleSelect/"}, garageToTheDrive, "DriveCarLayer"},
        {"Drive",
         {"Content/DriveCar/", "Particle/scoreStar.plist", "Particle/star.png", "UI/hint",
          "UI/hand_"},
         driveToTheRescue,
         "CarRescueLayer"},
        {"Flight",
         {"Content/DrivePlane/", "Particle/smoke"},
         flightToTheRescue,
         "PlaneRescueLayer"},
        {"CarRescue",
         {"Content/CarRescue/", "Content/PutDownFire/", "Particle/", "UI/ready.png", "UI/go.png",
          "UI/gameover_bg.png", "UI/yes.png", "UI/no.png"},
         carRescueToTheDressUp,
         "DressUpLayer"},
        {"PlaneRescue",
         {"Content/PlaneRescue/", "Content/FinishPage/Rescue/"},
         planeRescueToTheDressUp,
         "DressUpLayer"},
        {"DressUp",
         {"Content/Dress/", "Content/FinishPage/", "UI/", "fonts/"},
         dressUpToHome,
         "HomeScene"},
    };
    return all;
}

// Each file goes to the first leg with a matching prefix.
std::vector<std::string> filesOf(const Leg& leg) {
    std::vector<std::string> out;
    for (const std::string& file : manifest()) {
        for (const Leg& l : legs()) {
            bool match = false;
            for (const std::string& p : l.prefixes) match = match || startsWith(file, p);
            if (!match) continue;
            if (&l == &leg) out.push_back(file);
            break;
        }
    }
    return out;
}

ResourceCopy& resources() {
    static ResourceCopy copy;
    return copy;
}

struct Outcome {
    bool reached = false;
    std::vector<std::string> log;
    std::vector<std::string> pictures;  // of the leg's files, those in the cache at the end
};

// Pictures decoded once stay cached between runs (decoding is most of a
// run's cost); only the damaged one is dropped before and after, so it is
// read from its damaged file.
Outcome playLeg(const Leg& leg, const std::vector<std::string>& files,
                const std::string& damaged = {}) {
    Outcome outcome;
    if (damaged.empty())
        engine::TextureCache::shared().purge();
    else
        engine::TextureCache::shared().remove(damaged);
    {
        gametest::GameStage stage({1024, 768}, {}, resources().root().string());
        TestHarness& h = stage.harness();
        leg.play(stage, damaged);
        outcome.reached = h.countEvents("scene", "name", leg.next) > 0;
        outcome.log = h.logLines();
        for (const std::string& f : files)
            if (isPicture(f) && engine::TextureCache::shared().find(f))
                outcome.pictures.push_back(f);
    }
    if (!damaged.empty()) engine::TextureCache::shared().remove(damaged);
    return outcome;
}

bool names(const std::vector<std::string>& log, const std::string& file) {
    for (const std::string& line : log)
        if (line.find(file) != std::string::npos) return true;
    return false;
}

class DamagedInstall : public ::testing::TestWithParam<std::tuple<int, Damage>> {};

TEST_P(DamagedInstall, EveryFileOfTheLegStillLetsTheChildOn) {
    ASSERT_FALSE(resources().root().empty());
    const Leg& leg = legs()[std::get<0>(GetParam())];
    const Damage damage = std::get<1>(GetParam());
    const std::vector<std::string> files = filesOf(leg);
    ASSERT_FALSE(files.empty());

    const Outcome pristine = playLeg(leg, files);
    ASSERT_TRUE(pristine.reached) << leg.name << " does not reach " << leg.next
                                  << " even undamaged";
    for (const std::string& file : files) {
        SCOPED_TRACE(file + " " + damageName(damage));
        DamagedFile damaged(resources().root(), file, damage);
        oddfiles::FifoRescuer rescuer(resources().root());
        const Outcome outcome = playLeg(leg, files, file);
        EXPECT_FALSE(rescuer.rescued()) << "the game waited for a writer to the FIFO";
        EXPECT_TRUE(outcome.reached) << "stuck before " << leg.next;
        const bool shown = std::find(pristine.pictures.begin(), pristine.pictures.end(), file) !=
                           pristine.pictures.end();
        if (shown) {
            EXPECT_TRUE(names(outcome.log, file)) << "the damaged picture is not named in the log";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, DamagedInstall,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(legs().size())),
                                            ::testing::Values(Damage::Deleted, Damage::Emptied,
                                                              Damage::Truncated, Damage::Garbage,
                                                              Damage::Fifo)),
                         [](const auto& info) {
                             return std::string(legs()[std::get<0>(info.param)].name) + "_" +
                                    damageName(std::get<1>(info.param));
                         });

// The table above only answers for the files it finds: every manifest file
// must belong to some leg.
TEST(DamagedInstallTable, EveryManifestFileHasALeg) {
    size_t covered = 0;
    for (const Leg& leg : legs()) covered += filesOf(leg).size();
    EXPECT_EQ(covered, manifest().size());
    EXPECT_GT(manifest().size(), 200u);
}

}  // namespace

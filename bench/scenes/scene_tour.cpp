// scene_tour car|plane [firecrew options]: launches the game through the
// runner and walks it through every scene of one mission, the way the game
// itself changes scenes, a few seconds of game time in each. With
// --frame-stats it measures each scene change; under /usr/bin/time -v, the
// peak memory of a mission. Runs until --max-seconds (default: the tour's end).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/GameApplicationFactory.h"
#include "Classes/app/GameController.h"
#include "app/runner/runner.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace {

using Step = void (GameController::*)();

struct Stop {
    float at;  // game seconds since launch
    Step enter;
};

// The launch brings the splash and then home by itself.
std::vector<Stop> tourFor(bool plane) {
    return {
        {7, &GameController::enterGameSelectScene},
        {15, &GameController::enterVehicleSelectScene},
        {23, plane ? &GameController::enterPlaneDriveScene : &GameController::enterCarDriveScene},
        {33, plane ? &GameController::enterPlaneRescueScene : &GameController::enterCarRescueScene},
        {45, &GameController::enterDressScene},
    };
}
constexpr float kTourEnd = 55;

// Resident memory, in MB (Linux): "VmRSS" now, "VmHWM" the peak so far.
long residentMegabytes(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, std::strlen(field)) == 0 &&
            std::sscanf(line + std::strlen(field) + 1, "%ld", &kb) == 1)
            break;
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

class TourApplication : public engine::Application {
  public:
    explicit TourApplication(bool plane) : plane_(plane), game_(firecrew::makeGameApplication()) {}

    bool didFinishLaunching() override {
        if (!game_->didFinishLaunching()) return false;
        GameController* gc = GameController::getInstance();
        gc->setCurGameIndex(plane_ ? Mission::Plane : Mission::Car);
        gc->setCurVehicleIndex(plane_ ? Vehicle::Plane : Vehicle::Truck);
        int i = 0;
        for (const Stop& stop : tourFor(plane_)) {
            engine::Director::shared().scheduler()->scheduleOnce(
                this, engine::TimerKey::of(static_cast<std::uintptr_t>(++i)),
                [enter = stop.enter](float) {
                    engine::log(
                        "scene_tour: %ld MB resident before the next scene, %ld MB at most so far",
                        residentMegabytes("VmRSS"), residentMegabytes("VmHWM"));
                    (GameController::getInstance()->*enter)();
                },
                stop.at, false);
        }
        return true;
    }
    void didEnterBackground() override { game_->didEnterBackground(); }
    void willEnterForeground() override { game_->willEnterForeground(); }

  private:
    bool plane_;
    std::unique_ptr<engine::Application> game_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "car") != 0 && std::strcmp(argv[1], "plane") != 0)) {
        std::fprintf(stderr, "usage: scene_tour car|plane [firecrew options]\n");
        return 2;
    }
    const bool plane = std::strcmp(argv[1], "plane") == 0;
    std::vector<char*> args{argv[0]};
    bool limited = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "--max-seconds", 13) == 0) limited = true;
        args.push_back(argv[i]);
    }
    std::string end = "--max-seconds=" + std::to_string(kTourEnd);
    if (!limited) args.push_back(end.data());
    return firecrew::runMain(static_cast<int>(args.size()), args.data(),
                             [plane] { return std::make_unique<TourApplication>(plane); });
}

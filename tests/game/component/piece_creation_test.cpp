#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Classes/Component/Cushion.h"
#include "Classes/Component/Fire.h"
#include "Classes/Component/GasBar.h"
#include "Classes/Component/Ladder.h"
#include "Classes/Component/MovableItem.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/Component/WaterBar.h"
#include "Classes/Component/WaterGun.h"
#include "Classes/Component/WaterPipe.h"
#include "Classes/Component/WheelSprite.h"
#include "engine/nodes/node.h"
#include "tests/game/game_test.h"

namespace {

// Every piece made from a picture file, with a file it is shown with.
struct Case {
    const char* name;
    std::function<engine::Node*(const std::string&)> create;
    const char* goodFile;
};

const Case kCases[] = {
    {"GasBar", [](const std::string& f) { return GasBar::create(f); },
     "Content/CarRescue/chongqi_2.png"},
    {"WaterPipe", [](const std::string& f) { return WaterPipe::create(f); },
     "Content/CarRescue/shuiguan_1.png"},
    {"WaterBar", [](const std::string& f) { return WaterBar::create(f); },
     "Content/CarRescue/quan_1.png"},
    {"Cushion", [](const std::string& f) { return Cushion::create(f); },
     "Content/CarRescue/dianzi.png"},
    {"Ladder", [](const std::string& f) { return Ladder::create(f); },
     "Content/CarRescue/tizi_2.png"},
    {"MovableItem", [](const std::string& f) { return MovableItem::create(f); },
     "Content/CarRescue/dianzi.png"},
    {"WheelSprite", [](const std::string& f) { return WheelSprite::create(f); },
     "Content/PlaneRescue/rudder.png"},
    {"ScoreBoard", [](const std::string& f) { return ScoreBoard::create(f); },
     "Content/DriveCar/oil_meter_1.png"},
};

class PieceCreationTest : public ::testing::Test {
  protected:
    engine::TestHarness& h() { return stage_.harness(); }
    gametest::GameStage stage_;
};

// A missing picture is shown as a stand-in of its size (and said in the
// log): the scene still gets its piece and the child can play on.
TEST_F(PieceCreationTest, EachPieceComesAutoreleasedAndAMissingPictureStillGivesIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::Node* good = c.create(c.goodFile);
        ASSERT_NE(good, nullptr);
        // Handed over autoreleased: one reference, the pool's.
        EXPECT_EQ(good->referenceCount(), 1);
        EXPECT_STREQ(good->className(), c.name);

        h().clearLogAndEvents();
        // One name a piece: the engine says each missing file once.
        const std::string missing = std::string("Content/CarRescue/no_such_") + c.name + ".png";
        EXPECT_NE(c.create(missing), nullptr);
        EXPECT_TRUE(h().logContains(missing));
    }
}

// The one way a piece cannot be built: a kind the game does not have.
TEST_F(PieceCreationTest, UnknownKindsOfFireAndToolGiveNothing) {
    EXPECT_EQ(Fire::create(static_cast<FireColor>(7)), nullptr);
    EXPECT_TRUE(h().logContains("Fire::create: unknown colour 7"));
    EXPECT_EQ(WaterGun::create(static_cast<WaterGunType>(5)), nullptr);
    EXPECT_TRUE(h().logContains("WaterGun::create: unknown type 5"));
    ASSERT_NE(WaterGun::create(kWaterGunHose), nullptr);
    EXPECT_EQ(WaterGun::create(kWaterGunHose)->getType(), kWaterGunHose);
    ASSERT_NE(Fire::create(kFireColorRed), nullptr);
    EXPECT_EQ(Fire::create(kFireColorRed)->getFireColor(), kFireColorRed);
}

}  // namespace

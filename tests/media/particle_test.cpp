/*
 * Follows a particle system from the plist text that describes it, through the births and deaths
 * caused by update(), to the pixels it leaves on a RenderImage. Descriptions come from the
 * sparks.plist fixture, from small plists written into the test's own directory and loaded by bare
 * name, or from a ParticleConfig filled in code. Systems are mostly stepped by hand with fixed
 * times, so the expected counts are rate times time. Two tests run a scene through the shared
 * Director instead, where the system has to be stepped by its node's clock. Tests of values alone
 * call parseParticleConfig and need no system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/media/particle_system.h"
#include "engine/media/render_image.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

const std::string kFixtures = std::string(FIRECREW_SOURCE_DIR) + "/tests/media/fixtures/";

class ParticleTest : public MediaTest {
  protected:
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded on the very next line.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    // The body goes in as it is, so it must already be well-formed key and value elements.
    static std::string plist(const std::string& body) {
        return "<plist><dict>" + body + "</dict></plist>";
    }
};

TEST_F(ParticleTest, ReadsTheFixtureAndKeepsDefaultsForMissingKeys) {
    ParticleSystem* p = ParticleSystem::create(kFixtures + "sparks.plist");
    ASSERT_NE(p, nullptr);
    const ParticleConfig& c = p->config();
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.totalParticles, 50);
    EXPECT_FLOAT_EQ(c.gravityY, -100);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.0f);  // default
    EXPECT_FLOAT_EQ(c.spin, 0.0f);        // default
    EXPECT_NE(p->texture(), nullptr);     // the soft dot
}

TEST_F(ParticleTest, BadFilesGiveNullAndNameTheFile) {
    // Three different failures: a file that was never written, text that does not parse as XML,
    // and a sound plist whose root is an array where a dictionary is needed.
    write("notxml.plist", "this is not < xml");
    write("nodict.plist", "<plist><array/></plist>");
    for (const char* name : {"missing.plist", "notxml.plist", "nodict.plist"}) {
        SCOPED_TRACE(name);
        // A new recorder for each name, so a line logged for one file cannot pass for another's.
        LogRecorder log;
        EXPECT_EQ(ParticleSystem::create(name), nullptr);
        EXPECT_TRUE(log.contains(name));
    }
}

TEST_F(ParticleTest, UnusableValuesFallBackToDefaults) {
    LogRecorder log;
    // Each value fails in its own way: text where a number belongs, a colour with one channel, a
    // negative count. One bad value costs only its own key; the parse as a whole still succeeds.
    auto c = parseParticleConfig(plist("<key>life</key><string>long</string>"
                                       "<key>startColor</key><array><real>1</real></array>"
                                       "<key>totalParticles</key><integer>-5</integer>"),
                                 "odd.plist");
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->life, 1.0f);
    EXPECT_FLOAT_EQ(c->startColor.r, 1.0f);
    EXPECT_EQ(c->totalParticles, 100);
    EXPECT_TRUE(log.contains("odd.plist"));
}

TEST_F(ParticleTest, EmitsAtItsRateUpToThePool) {
    ParticleSystem* p = ParticleSystem::create(kFixtures + "sparks.plist");
    p->update(0.1f);  // 100 a second
    EXPECT_EQ(p->particleCount(), 10);
    for (int i = 0; i < 3; ++i) p->update(0.1f);
    EXPECT_LE(p->particleCount(), 50);
    // Shrinking the pool takes effect at once, with no update() between: living particles beyond
    // the fifth are dropped.
    p->setTotalParticles(5);
    EXPECT_EQ(p->particleCount(), 5);
    p->update(0.1f);
    EXPECT_LE(p->particleCount(), 5);
}

TEST_F(ParticleTest, ABurstComesAtOnceAndTheSystemFinishes) {
    // A rate of 0 means the whole pool is born on the first update. The clock then reads 0.016 (30
    // born), 0.216 (past the duration of 0.1, but younger than the life of 0.5) and 0.616 (all
    // dead).
    write("burst.plist", plist("<key>totalParticles</key><integer>30</integer>"
                               "<key>emissionRate</key><real>0</real>"
                               "<key>duration</key><real>0.1</real>"
                               "<key>life</key><real>0.5</real>"));
    ParticleSystem* p = ParticleSystem::create("burst.plist");
    ASSERT_NE(p, nullptr);
    p->update(0.016f);
    EXPECT_EQ(p->particleCount(), 30);
    p->update(0.2f);
    // isActive() speaks of emission only: it turns false while all 30 particles are still alive.
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 30);
    p->update(0.4f);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndResetStartsOver) {
    ParticleSystem* p = ParticleSystem::create(kFixtures + "sparks.plist");
    p->update(0.1f);
    p->stop();
    EXPECT_FALSE(p->isActive());
    int alive = p->particleCount();
    p->update(0.05f);
    EXPECT_EQ(p->particleCount(), alive);  // no births, none old enough to die
    // One second outlasts every spark, and a stopped system bears none to replace them.
    p->update(1.0f);
    EXPECT_EQ(p->particleCount(), 0);
    p->reset();
    EXPECT_TRUE(p->isActive());
    // Exactly 10 again, as from a new system: reset() carries over no part of the earlier
    // emission.
    p->update(0.1f);
    EXPECT_EQ(p->particleCount(), 10);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Gives one number for each particle, mixing position and size, so comparing two runs compares
    // the count, the order and the values together.
    auto run = [](uint64_t seed) {
        ParticleSystem* p = ParticleSystem::create(kFixtures + "sparks.plist");
        // Seeded before the first update, so that no particle is born from the seed the system was
        // created with.
        p->setSeed(seed);
        for (int i = 0; i < 10; ++i) p->update(1.0f / 30);
        std::vector<float> xs;
        for (const auto& q : p->particles())
            xs.push_back(q.position.x + q.position.y * 1000 + q.size);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    // Made from lrand48: reseeding it replays the same systems.
    srand48(99);
    ParticleSystem* a = ParticleSystem::create(kFixtures + "sparks.plist");
    srand48(99);
    ParticleSystem* b = ParticleSystem::create(kFixtures + "sparks.plist");
    // Both systems exist before either is stepped. If update() drew from the shared lrand48
    // sequence, b would get later numbers than a and the velocities would differ.
    a->update(0.1f);
    b->update(0.1f);
    // Must stop the test on a mismatch, since the loop indexes both lists by a's count.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}

TEST_F(ParticleTest, ParticlesStayBehindWhenTheEmitterMoves) {
    // No speed keeps each particle where it was born, a life of 10 keeps it alive throughout, and
    // 10 a second gives one birth for each step of 0.1.
    write("still.plist", plist("<key>speed</key><real>0</real><key>life</key><real>10</real>"
                               "<key>emissionRate</key><real>10</real>"));
    ParticleSystem* p = ParticleSystem::create("still.plist");
    p->setPosition(10, 10);
    p->update(0.1f);
    ASSERT_EQ(p->particleCount(), 1);
    p->setPosition(80, 80);
    p->update(0.1f);
    ASSERT_EQ(p->particleCount(), 2);
    // Positions are kept in the space the emitter moves in, not relative to the emitter, so the
    // first particle still reads (10, 10) after the move to (80, 80).
    EXPECT_EQ(p->particles()[0].position, (Vec2{10, 10}));
    EXPECT_EQ(p->particles()[1].position, (Vec2{80, 80}));
}

TEST_F(ParticleTest, BirthsAreCentredAtTheOffsetFromTheEmitter) {
    // With the emitter at (10, 10) the centre of births is (10 - 5, 10 + 120) = (5, 130). Only y
    // has a variance, so x must match exactly while y may stray by 4.
    write("high.plist", plist("<key>speed</key><real>0</real><key>life</key><real>10</real>"
                              "<key>emissionRate</key><real>10</real>"
                              "<key>offsetX</key><real>-5</real><key>offsetY</key><real>120</real>"
                              "<key>positionVarianceY</key><real>4</real>"));
    ParticleSystem* p = ParticleSystem::create("high.plist");
    ASSERT_NE(p, nullptr);
    p->setPosition(10, 10);
    p->update(1.0f);
    ASSERT_GE(p->particleCount(), 5);
    for (const auto& particle : p->particles()) {
        EXPECT_FLOAT_EQ(particle.position.x, 5);
        EXPECT_NEAR(particle.position.y, 130, 4);
    }
}

TEST_F(ParticleTest, DrawsAllParticlesInOneCallWhereTheyAre) {
    // Start and end colours are the same opaque red, so a particle's age does not change what the
    // pixels show.
    write("still.plist",
          plist("<key>speed</key><real>0</real><key>life</key><real>10</real>"
                "<key>emissionRate</key><real>10</real><key>startSize</key><real>10</real>"
                "<key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</"
                "real></array>"
                "<key>endColor</key><array><real>1</real><real>0</real><real>0</real><real>1</"
                "real></array>"));
    ParticleSystem* p = ParticleSystem::create("still.plist");
    Node* parent = Node::create();
    parent->addChild(p);
    for (int i = 0; i < 5; ++i) {
        // Moves the emitter before each step, which leaves one particle at each of x = 15, 30, 45,
        // 60 and 75.
        p->setPosition(15.0f + 15.0f * static_cast<float>(i), 50);
        p->update(0.1f);
    }
    ASSERT_EQ(p->particleCount(), 5);
    p->setPosition(0, 0);  // already-born particles must not follow
    RenderImage* img = RenderImage::create({100, 100}, 1.0f);
    img->clear(kBlack);
    img->draw(parent);
    EXPECT_EQ(img->geometryCalls(), 1);
    // In a picture 100 high, y = 50 is the edge between rows 49 and 50, so row 49 lies next to the
    // centres. The threshold is below full red because the dot is soft.
    for (int i = 0; i < 5; ++i) EXPECT_GT(img->pixelAt(15 + 15 * i, 49).r, 150) << i;
    EXPECT_EQ(img->pixelAt(50, 10), kBlack);
}

TEST_F(ParticleTest, RunsOnItsNodesClockAndPausesWithIt) {
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    ParticleSystem* p = ParticleSystem::create(kFixtures + "sparks.plist");
    scene->addChild(p);
    d.runWithScene(scene);
    d.step(0.1f);
    int before = p->particleCount();
    EXPECT_GT(before, 0);
    // Only this node is paused. The director goes on stepping the scene, so an unchanged count
    // shows that the system follows its own node's clock.
    p->pauseTimersAndActions();
    d.step(0.1f);
    EXPECT_EQ(p->particleCount(), before);
    p->resumeTimersAndActions();
    d.step(0.1f);
    EXPECT_GT(p->particleCount(), before);
}

TEST_F(ParticleTest, AutoRemoveTakesAFinishedSystemOffItsParent) {
    // Rate 0 and duration 0 together make a single burst of three on the first step, after which
    // only their life of 0.2 keeps the system going.
    write("burst.plist",
          plist("<key>totalParticles</key><integer>3</integer>"
                "<key>emissionRate</key><real>0</real><key>duration</key><real>0</real>"
                "<key>life</key><real>0.2</real>"));
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    ParticleSystem* p = ParticleSystem::create("burst.plist");
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    d.runWithScene(scene);
    d.step(0.05f);
    // Emission is already over here, but the particles are 0.15 or more from their end, so the
    // system must still be in the scene.
    EXPECT_EQ(scene->childCount(), 1);
    // Ten steps add 0.5 seconds, well past the life of 0.2. From here on only the scene is asked,
    // as removal may have released the system.
    for (int i = 0; i < 10; ++i) d.step(0.05f);
    EXPECT_EQ(scene->childCount(), 0);
}

TEST_F(ParticleTest, MissingTextureFallsBackToTheDot) {
    // A missing image does not fail the load: the system is created with a usable texture, and the
    // log names the image.
    write("tex.plist", plist("<key>texture</key><string>nope.png</string>"));
    LogRecorder log;
    ParticleSystem* p = ParticleSystem::create("tex.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->texture(), nullptr);
    EXPECT_TRUE(log.contains("nope.png"));
}

TEST_F(ParticleTest, OutOfRangeValuesAreClampedAndLoggedOncePerFileAndKey) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check whichever field the key is meant to fill.
        float ParticleConfig::*field;
        float expected;
    };
    // Three outcomes are covered: a finite value out of range goes to the nearest bound, one in
    // range stays as given, and one that is not finite gives the field's default.
    const Case cases[] = {
        {"startSize", "100000", &ParticleConfig::startSize, 1024},
        {"startSize", "-3", &ParticleConfig::startSize, 0},
        {"endSize", "-50", &ParticleConfig::endSize, -1},  // still "keep the start size"
        {"life", "1e9", &ParticleConfig::life, 60},
        {"life", "-2", &ParticleConfig::life, 0},
        {"emissionRate", "1e30", &ParticleConfig::emissionRate, 10000},
        {"speed", "-1e7", &ParticleConfig::speed, -10000},
        {"gravityY", "1e300", &ParticleConfig::gravityY, 10000},
        {"positionVarianceX", "720", &ParticleConfig::positionVarianceX,
         720},                                                 // in range: as given
        {"startSize", "nan", &ParticleConfig::startSize, 32},  // not a number: default
        {"life", "inf", &ParticleConfig::life, 1},
        {"speed", "-infinity", &ParticleConfig::speed, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The name holds both key and value, so it differs for each case. With a shared name, the
        // second clamp of startSize or life would go unreported, as that file and key had been
        // logged before.
        const std::string name = std::string(c.key) + c.value + ".plist";
        const std::string text =
            plist("<key>" + std::string(c.key) + "</key><real>" + c.value + "</real>");
        LogRecorder log;
        auto first = parseParticleConfig(text, name);
        ASSERT_TRUE(first.has_value());
        EXPECT_FLOAT_EQ((*first).*c.field, c.expected);
        const bool changed = std::string(c.value) != "720";
        EXPECT_EQ(log.contains(name) && log.contains(c.key), changed);
        // Emptied so that the second parse is judged by its own lines alone.
        log.lines.clear();
        auto again = parseParticleConfig(text, name);
        EXPECT_FLOAT_EQ((*again).*c.field, c.expected);
        // Judged as a double: 1e300 is finite here, though too large for a float, and so counts as
        // a clamp. Values such as nan and inf are not clamps and are logged on every parse.
        const bool clamped = changed && std::isfinite(std::strtod(c.value, nullptr));
        EXPECT_EQ(log.contains(name), changed && !clamped)
            << "a clamp is reported once per file and key";
    }
}

TEST_F(ParticleTest, CountsAndColoursAreHeldToTheirBounds) {
    LogRecorder log;
    auto c = parseParticleConfig(plist("<key>totalParticles</key><integer>1000000000</integer>"
                                       "<key>startColor</key><array><real>2</real><real>-1</"
                                       "real><real>nan</real><real>0.5</real></array>"
                                       "<key>endColorVariance</key><array><real>-3</real><real>0</"
                                       "real><real>0</real><real>9</real></array>"),
                                 "colours.plist");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->totalParticles, 2000);
    // A NaN channel makes the whole colour unusable: the default stays.
    EXPECT_FLOAT_EQ(c->startColor.r, 1);
    // Green tells the two outcomes apart: clamped by itself, -1 would have become 0, while the
    // default is 1.
    EXPECT_FLOAT_EQ(c->startColor.g, 1);
    // A variance channel may be negative, unlike a size: -3 is held to -1 and 9 to 1.
    EXPECT_FLOAT_EQ(c->endColorVariance.r, -1);
    EXPECT_FLOAT_EQ(c->endColorVariance.a, 1);
    EXPECT_TRUE(log.contains("totalParticles"));
    EXPECT_TRUE(log.contains("endColorVariance"));
    // A rate worked out from a vanishing life stays bounded.
    ParticleConfig tiny;
    // Set in code, so the parser's limits never see it and effectiveEmissionRate() must apply the
    // bound itself. Dividing the default 100 particles by this life would give 1e32.
    tiny.life = 1e-30f;
    EXPECT_LE(tiny.effectiveEmissionRate(), 10000);
}

TEST_F(ParticleTest, AGiantFireDrawsOntoAWideScreenPicture) {
    // The start size is cut to 1024 on reading, which still makes a particle nearly as tall as the
    // 1080-pixel picture. The spin makes the large quads turn.
    write("giant.plist",
          plist("<key>startSize</key><real>100000</real><key>endSize</key><real>100000</real>"
                "<key>spinVariance</key><real>40</real><key>emissionRate</key><real>200</real>"
                "<key>blend</key><string>additive</string>"));
    ParticleSystem* p = ParticleSystem::create("giant.plist");
    ASSERT_NE(p, nullptr);
    Node* parent = Node::create();
    parent->addChild(p);
    p->setPosition(1170, 540);
    for (int i = 0; i < 10; ++i) p->update(0.05f);
    ASSERT_GT(p->particleCount(), 0);
    RenderImage* img = RenderImage::create({2340, 1080}, 1.0f);
    ASSERT_NE(img, nullptr);
    img->clear(kBlack);
    img->draw(parent);
    // Asks only for some light at the emitter's place, as the exact brightness depends on how many
    // additive particles overlap there.
    EXPECT_GT(img->pixelAt(1170, 540).r, 0);
}

TEST_F(ParticleTest, NotANumberColoursDrawAsNothingRatherThanGarbage) {
    // A description built in code is not checked on the way in.
    ParticleConfig c;
    // Green alone is a valid number, at full strength, so it would show if the broken alpha were
    // taken as anything above zero.
    c.startColor = {std::nanf(""), 1, std::nanf(""), std::nanf("")};
    // With both ends alike, a blend between them has no valid alpha at any age.
    c.endColor = c.startColor;
    // Keeps the particles on (50, 50), the pixel read at the end; otherwise black could mean only
    // that they had moved away.
    c.speed = 0;
    ParticleSystem* p = ParticleSystem::createWithConfig(c, "nan-colour");
    Node* parent = Node::create();
    parent->addChild(p);
    p->setPosition(50, 50);
    p->update(0.1f);
    ASSERT_GT(p->particleCount(), 0);
    RenderImage* img = RenderImage::create({100, 100}, 1.0f);
    img->clear(kBlack);
    img->draw(parent);
    EXPECT_EQ(img->pixelAt(50, 50), kBlack) << "alpha that is not a number is no alpha";
}

}  // namespace

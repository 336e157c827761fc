/*
 * Drives small scenes through TestHarness and checks what comes back. A typical test creates a
 * harness, runs a scene, sends taps, drags, tilt or the back key, and then reads the layer's own
 * records, the captured log, the events, selector matches or the JSON dump. The Director,
 * NotificationCenter and UserDefaults are shared by the whole process, so each harness has to
 * clear them when it is destroyed. The selector tests at the end call the parser directly and need
 * no harness.
 */
#include "engine/harness/test_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_stream.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/core/user_defaults.h"
#include "engine/harness/node_query.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/menu_item.h"

namespace engine {
namespace {

// Stands in for a sprite or a label: something that shows a picture or text.
class Shown : public Node {
  public:
    // The node is autoreleased, so a caller who does not add it to a parent must retain it to keep
    // it. The fixed size of 100 x 50 is relied on by the tests for the world box and the dump.
    static Shown* make(std::string file, std::string text = "") {
        auto* n = new Shown;
        n->init();
        n->file_ = std::move(file);
        n->text_ = std::move(text);
        n->setContentSize({100, 50});
        n->autorelease();
        return n;
    }
    // Selectors compare their class part with this string, and the dump prints it, so it must stay
    // equal to the name the tests use.
    const char* className() const override { return "Shown"; }
    std::string imageFile() const override { return file_; }
    std::string text() const override { return text_; }

  private:
    std::string file_, text_;
};

// Records touches (in world points) and tilt.
class PadLayer : public Layer {
  public:
    static PadLayer* make() {
        auto* l = new PadLayer;
        l->init();
        l->autorelease();
        return l;
    }
    // Returning true takes the touch; the tests count on the moves and the end reaching this layer
    // afterwards.
    bool touchBegan(Touch* t) override {
        log_.push_back("began " + point(t->location()));
        return true;
    }
    void touchMoved(Touch* t) override { log_.push_back("moved " + point(t->location())); }
    void touchEnded(Touch* t) override { log_.push_back("ended " + point(t->location())); }
    void accelerated(const Acceleration& a) override { tilts_.push_back(a.x); }
    const char* className() const override { return "PadLayer"; }

    std::vector<std::string> log_;
    std::vector<double> tilts_;

  private:
    // The cast drops the fraction, so 99.99 would be recorded as 99. Expected strings have to be
    // built from whole numbers or with the same cast.
    static std::string point(Vec2 p) {
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
};

// The layer must be a direct child of the scene: the harness and the scene events name a scene
// after its layer, not after the class Scene.
Scene* sceneWith(Node* layer) {
    Scene* s = Scene::create();
    s->addChild(layer);
    return s;
}

TEST(TestHarnessTest, TapReachesATouchLayerInWorldPoints) {
    TestHarness h;
    PadLayer* pad = PadLayer::make();
    pad->setTouchEnabled(true);
    h.run(sceneWith(pad));
    h.tap(100, 200);
    EXPECT_EQ(pad->log_, (std::vector<std::string>{"began 100,200", "ended 100,200"}));
    EXPECT_EQ(h.frameCount(), 3);  // run, down, up
}

TEST(TestHarnessTest, DragMovesInEvenStepsAndEndsAtTheTarget) {
    TestHarness h;
    PadLayer* pad = PadLayer::make();
    pad->setTouchEnabled(true);
    h.run(sceneWith(pad));
    // 4.0 / 60 seconds is four frames, so each move covers a quarter of the way, (10, 20). The
    // last move already reaches the target, and the end repeats that point.
    h.drag({0, 0}, {40, 80}, 4.0 / 60);
    EXPECT_EQ(pad->log_, (std::vector<std::string>{"began 0,0", "moved 10,20", "moved 20,40",
                                                   "moved 30,60", "moved 40,80", "ended 40,80"}));
}

TEST(TestHarnessTest, AdvanceStepsWholeFramesRoundedUp) {
    struct Case {
        double seconds;
        long frames;
    } cases[] = {{0, 0}, {-1, 0}, {1.0 / 60, 1}, {0.5, 30}, {0.01, 1}, {1.001, 61}};
    for (auto& c : cases) {
        TestHarness h;
        h.advance(c.seconds);
        EXPECT_EQ(h.frameCount(), c.frames) << c.seconds;
        // The clock shows the frames stepped, not the seconds asked for: after advance(0.01) it
        // stands at 1 / 60.
        EXPECT_DOUBLE_EQ(h.time(), c.frames / 60.0);
    }
}

TEST(TestHarnessTest, TiltStaysInForceAndBackKeyArrives) {
    TestHarness h;
    PadLayer* pad = PadLayer::make();
    pad->setAccelerometerEnabled(true);
    struct Keys : KeypadHandler {
        int backs = 0;
        void backKeyPressed() override { ++backs; }
    } keys;
    h.run(sceneWith(pad));
    h.director().keypadDispatcher()->addHandler(&keys);
    h.tilt(0.5, 0);
    h.frames(2);
    // Three readings from two explicit frames: tilt() steps one frame itself, and the value is
    // delivered again on each later frame without being sent anew.
    EXPECT_EQ(pad->tilts_, (std::vector<double>{0.5, 0.5, 0.5}));
    h.back();
    EXPECT_EQ(keys.backs, 1);
    // The dispatcher was given a pointer to a local object. That object is destroyed before the
    // harness, which was declared earlier, so it has to be taken out here.
    h.director().keypadDispatcher()->removeHandler(&keys);
}

TEST(TestHarnessTest, FindAppliesSelectorsToVisibleNodesOnly) {
    TestHarness h;
    Layer* layer = Layer::create();
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    Shown* play = Shown::make("UI/play.png");
    Shown* label = Shown::make("", "Go!");
    Shown* faded = Shown::make("UI/faded.png");
    faded->setOpacity(0);
    Shown* underHidden = Shown::make("UI/hidden.png");
    // The arguments after the child are its z order and its tag, so this node has tag 7.
    layer->addChild(play, 0, 7);
    layer->addChild(label);
    layer->addChild(faded);
    layer->addChild(hiddenParent);
    hiddenParent->addChild(underHidden);
    h.run(sceneWith(layer));

    EXPECT_EQ(h.find("Shown#7"), play);
    EXPECT_EQ(h.find("#7"), play);
    EXPECT_EQ(h.find("[file=UI/play.png]"), play);
    EXPECT_EQ(h.find("Shown[text=Go!]"), label);
    EXPECT_EQ(h.find("[text=\"Go!\"]"), label);
    EXPECT_EQ(h.find("Layer"), layer);
    EXPECT_EQ(h.find("Shown#8"), nullptr);
    // All parts of a selector must hold for the same node; the file matches here but the class
    // does not.
    EXPECT_EQ(h.find("Sprite[file=UI/play.png]"), nullptr);
    EXPECT_EQ(h.find("[file=UI/faded.png]"), nullptr) << "opacity 0 is not visible";
    EXPECT_EQ(h.find("[file=UI/hidden.png]"), nullptr) << "a hidden ancestor hides it";
    // Only play and label count. The faded node and the one under the hidden parent appear only in
    // the search that includes hidden nodes.
    EXPECT_EQ(h.findAll("Shown").size(), 2u);
    EXPECT_EQ(h.findAllIncludingHidden("Shown").size(), 4u);

    Shown* offStage = Shown::make("UI/play.png");
    // No parent holds this node, so the test takes its own reference for the length of the check.
    // Its own flags say visible, yet it is not on the stage because it is in no running scene.
    offStage->retain();
    EXPECT_FALSE(isVisibleOnStage(offStage));
    offStage->release();
}

TEST(TestHarnessTest, FileSelectorAcceptsAPathUnderTheResourceRoot) {
    TestHarness h;
    Layer* layer = Layer::create();
    // A selector's path is compared with the end of the node's path and must begin at a slash or
    // at its start. That lets tests name resources without knowing where they are installed.
    Shown* s = Shown::make("/opt/game/resources/UI/play.png");
    layer->addChild(s);
    h.run(sceneWith(layer));
    EXPECT_EQ(h.find("[file=UI/play.png]"), s);
    EXPECT_EQ(h.find("[file=play.png]"), s);
    EXPECT_EQ(h.find("[file=ay.png]"), nullptr) << "only whole path parts match";
}

TEST(TestHarnessTest, TapNodeHitsTheCentreOfTheWorldBox) {
    TestHarness h;
    PadLayer* pad = PadLayer::make();
    pad->setTouchEnabled(true);
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    holder->setScale(2);
    Shown* button = Shown::make("UI/button.png");  // 100 x 50
    button->setAnchor({0, 0});
    button->setPosition(10, 20);
    holder->addChild(button);
    pad->addChild(holder);
    h.run(sceneWith(pad));
    // The box includes the parent's scale: 100 x 50 doubled is 200 x 100. The expected centre is
    // taken from this box, so the test does not repeat the placement sums.
    Rect box = worldBoundingBox(button);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 100);
    ASSERT_TRUE(h.tapNode("[file=UI/button.png]"));
    std::string centre = std::to_string(int(box.midX())) + "," + std::to_string(int(box.midY()));
    // The button handles no touches itself. tapNode sends an ordinary touch at its centre, and the
    // layer beneath records it.
    EXPECT_EQ(pad->log_, (std::vector<std::string>{"began " + centre, "ended " + centre}));
    // A selector without a match returns false and leaves the reason in the log, so a test has to
    // check the result.
    EXPECT_FALSE(h.tapNode("[file=UI/none.png]"));
    EXPECT_TRUE(h.logContains("no visible node matches [file=UI/none.png]"));
}

TEST(TestHarnessTest, SceneEventsCarryTheGameTime) {
    TestHarness h;
    h.advance(0.5);
    // No frame is stepped after this call, so the event and the scene name must be in place as
    // soon as it returns. Its time is that of the 30 frames stepped before, 0.5 s.
    h.director().replaceScene(sceneWith(PadLayer::make()), 1.0f, Color3{0, 0, 0});
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].text("name"), "PadLayer");
    ASSERT_NE(scenes[0].field("t"), nullptr);
    EXPECT_DOUBLE_EQ(scenes[0].field("t")->number(), 0.5);
    EXPECT_EQ(h.sceneName(), "PadLayer");
    EXPECT_EQ(h.countEvents("scene", "name", "PadLayer"), 1);
}

TEST(TestHarnessTest, CapturesTheLog) {
    TestHarness h;
    log("touched FireTruck!");
    EXPECT_TRUE(h.logContains("FireTruck"));
    EXPECT_FALSE(h.logContains("FirePlane"));
    h.clearLogAndEvents();
    EXPECT_TRUE(h.logLines().empty());
}

TEST(TestHarnessTest, MalformedSelectorFindsNothingAndSaysWhy) {
    TestHarness h;
    h.run(sceneWith(Layer::create()));
    // A selector that cannot be parsed gives the same null as one that matches nothing; only the
    // log tells them apart.
    EXPECT_EQ(h.find("Layer[colour=red]"), nullptr);
    EXPECT_TRUE(h.logContains("unknown key"));
}

TEST(TestHarnessTest, TearDownLeavesNothingBehind) {
    // Kept outside the inner block because the path is needed after the harness, whose end removes
    // the directory.
    std::string config;
    int observer = 0;
    {
        TestHarness h;
        h.run(sceneWith(Layer::create()));
        // The address of the local int serves only as the observer's identity; the callback never
        // uses it.
        NotificationCenter::shared().addObserver(&observer, "PauseGame", [](Ref*) {});
        UserDefaults::shared().setBool("sound", false);
        // Without a successful flush there might be nothing on disk, and the later check that the
        // directory is gone would prove nothing.
        ASSERT_TRUE(UserDefaults::shared().flush());
        config = UserDefaults::shared().directory();
    }
    EXPECT_EQ(Director::shared().runningScene(), nullptr);
    EXPECT_FALSE(NotificationCenter::shared().hasObserver(&observer, "PauseGame"));
    EXPECT_FALSE(std::filesystem::exists(config));
    TestHarness next;
    // The default passed is the opposite of the value stored earlier, so a setting left over from
    // the first harness would show up as false.
    EXPECT_TRUE(UserDefaults::shared().boolForKey("sound", true))
        << "each harness starts with fresh settings";
}

TEST(TestHarnessTest, FrameSizeAndDesignResolutionAreApplied) {
    HarnessOptions o;
    o.frameSize = {2048, 1536};
    TestHarness h(o);
    EXPECT_EQ(h.director().screen().frameSize(), (Size{2048, 1536}));
    // The frame has the same 4:3 shape as the visible size, at exactly twice the scale, so nothing
    // is cut and the sizes can be compared exactly.
    EXPECT_EQ(h.director().visibleSize(), (Size{1024, 768}));
}

TEST(TestHarnessTest, DumpDescribesEveryNode) {
    TestHarness h;
    Layer* layer = Layer::create();
    // The quotes in the file name make sure that the dump escapes strings; unescaped they would
    // end the JSON string early.
    Shown* s = Shown::make("UI/a \"b\".png", "hi");
    s->setPosition(10, 20);
    s->setRotation(90);
    layer->addChild(s, 3, 5);
    h.run(sceneWith(layer));
    std::string json = h.dump();
    for (const char* part :
         {"\"scene\":\"Layer\"", "\"className\":\"Scene\"", "\"className\":\"Shown\"", "\"tag\":5",
          "\"z\":3", "\"position\":[10,20]", "\"rotation\":90", "\"contentSize\":[100,50]",
          "\"file\":\"UI/a \\\"b\\\".png\"", "\"text\":\"hi\"", "\"visible\":true", "\"actions\":0",
          "\"outgoing\":null", "\"worldBox\":["}) {
        // The search covers the whole dump, so it proves that a field is present but not which
        // node it belongs to.
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    }
}

// A piece that registers for touches itself and can be switched off.
class Piece : public Node, public TouchHandler {
  public:
    static Piece* make() {
        auto* p = new Piece;
        p->init();
        p->setContentSize({40, 40});
        p->autorelease();
        return p;
    }
    void enter() override {
        Node::enter();
        // The dispatcher gets a pointer to this node, so exit() must undo this on the way off the
        // stage. The two mirror each other: registering comes after Node::enter and removal before
        // Node::exit.
        Director::shared().touchDispatcher()->addHandler(this, 0, true);
    }
    void exit() override {
        Director::shared().touchDispatcher()->removeHandler(this);
        Node::exit();
    }
    // Switching this off leaves the piece registered, which lets a test tell a registered handler
    // that refuses touches from a node that never registered.
    bool acceptsTouches() const override { return on; }
    bool on = true;
};

// The node's own fields, without its children's.
std::string ownFields(const Node* node) {
    // Relies on the dump writing a node's own fields before its children. Otherwise a mark on a
    // child would be taken for one on the parent, as with the menu's items.
    std::string json = dumpNodeJson(node);
    return json.substr(0, json.find("\"children\""));
}

TEST(TestHarnessTest, DumpMarksWhatAFingerCanActOnAndWhatMustBeSeen) {
    TestHarness h;
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);  // takes touches anywhere: not a piece
    Piece* piece = Piece::make();
    Piece* off = Piece::make();
    off->on = false;
    Node* unregistered = Node::create();
    Node* seen = Node::create();
    seen->setMustBeSeen();
    Node* edge = Node::create();
    edge->setLayoutMark(Node::LayoutMark::RunsOffEdge);
    MenuItem* item = MenuItem::create();
    MenuItem* disabled = MenuItem::create();
    disabled->setEnabled(false);
    Menu* menu = Menu::create({item, disabled});
    MenuItem* loose = MenuItem::create();  // in no menu: nobody hands it touches
    for (Node* n : std::vector<Node*>{piece, off, unregistered, seen, edge, menu, loose})
        layer->addChild(n);
    h.run(sceneWith(layer));

    // Each row changes one condition. A piece must be registered and accepting, and an item must
    // be enabled and inside a menu; the two layout marks show up without making a node touchable.
    const struct {
        const Node* node;
        bool touchable, mustSee, runsOffEdge;
    } cases[] = {
        {layer, false, false, false}, {piece, true, false, false},
        {off, false, false, false},   {unregistered, false, false, false},
        {seen, false, true, false},   {edge, false, false, true},
        {item, true, false, false},   {disabled, false, false, false},
        {loose, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string json = ownFields(c.node);
        EXPECT_EQ(json.find("\"touchable\":true") != std::string::npos, c.touchable) << json;
        EXPECT_EQ(json.find("\"mustSee\":true") != std::string::npos, c.mustSee) << json;
        EXPECT_EQ(json.find("\"runsOffEdge\":true") != std::string::npos, c.runsOffEdge) << json;
    }
    // Switching off the menu affects items that are themselves still enabled. The dump reads the
    // current state, so no frame is needed, and the field is left out altogether rather than
    // written as false.
    menu->setEnabled(false);
    EXPECT_EQ(ownFields(item).find("touchable"), std::string::npos);
}

TEST(SelectorTest, ParsesEveryForm) {
    struct Case {
        const char* text;
        const char* className;
        // Optional, because a tag may be any int, even negative; an empty value means the selector
        // named none. A missing class is an empty string instead.
        std::optional<int> tag;
        std::optional<std::string> file, text2;
    } cases[] = {
        {"Sprite", "Sprite", {}, {}, {}},
        {"#12", "", 12, {}, {}},
        {"#-3", "", -3, {}, {}},
        {"[file=UI/play.png]", "", {}, "UI/play.png", {}},
        {"[text=Play again]", "", {}, {}, "Play again"},
        {"[text=\"a]b\"]", "", {}, {}, "a]b"},
        {"MenuItemSprite#3[file=UI/home.png]", "MenuItemSprite", 3, "UI/home.png", {}},
        {"  Label[text=Go]  ", "Label", {}, {}, "Go"},
    };
    // Quotes let a value contain a closing bracket, as in a]b. Spaces around the selector are
    // dropped, while those inside a value are kept.
    for (auto& c : cases) {
        std::string error;
        auto s = parseSelector(c.text, &error);
        ASSERT_TRUE(s) << c.text << ": " << error;
        EXPECT_EQ(s->className, c.className) << c.text;
        EXPECT_EQ(s->tag, c.tag) << c.text;
        EXPECT_EQ(s->file, c.file) << c.text;
        EXPECT_EQ(s->text, c.text2) << c.text;
    }
}

TEST(SelectorTest, RefusesMalformedText) {
    // Among these are a tag without digits, two tags, an unclosed bracket, an unknown key and a
    // key without a value. The last one, 99999999999, is all digits but exceeds the 2147483647
    // that a 32-bit int holds, so it must be refused rather than wrapped.
    for (const char* text : {"", "#", "#x", "#1#2", "[file=a.png", "[colour=red]", "Sprite.x",
                             "[text]", "#99999999999"}) {
        std::string error;
        EXPECT_FALSE(parseSelector(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace engine

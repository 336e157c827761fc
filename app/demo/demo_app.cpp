/*
 * Shows a gallery of widgets and answers each touch with a line of text. At launch the application
 * hands DemoLayer::scene() to the director and starts the music. The layer's init() places the
 * title, the status line and each group of widgets by the visible size, and the callbacks report
 * through say(). The callbacks share status_ and bar_, which stay null when their label or
 * pictures could not be made, so both are checked before use. Going to the background and coming
 * back are a matched pair of pause and resume calls.
 */
#include "app/demo/demo_app.h"

#include <string>

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/progress.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/audio_engine.h"
#include "engine/media/label.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/control_button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/progress_bar.h"
#include "engine/widgets/scroll_view.h"

namespace firecrew {

using namespace engine;

namespace {

const char* const kFont = "fonts/Swis721 BlkRnd BT.ttf";
const char* const kClick = "Sounds/button.mp3";

// Every widget on one screen; a line at the bottom says what was touched
// last.
class DemoLayer : public Layer {
  public:
    // A new layer starts with one reference held here. On success autorelease() gives it up later
    // while the scene keeps the layer as its child; on failure it is released at once and the
    // scene comes back empty.
    static Scene* scene() {
        Scene* scene = Scene::create();
        auto* layer = new DemoLayer();
        if (layer->init()) {
            layer->autorelease();
            scene->addChild(layer);
        } else {
            layer->release();
        }
        return scene;
    }

    bool init() override {
        if (!Layer::init()) return false;
        Size size = Director::shared().visibleSize();
        // Order -1 puts the backdrop below the widgets, which are added at 1 to 3.
        addChild(ColorLayer::create(Color4{40, 60, 110, 255}), -1);

        title_ = Label::create("Fire Crew widgets", kFont, 48);
        if (title_) {
            title_->setPosition(size.width / 2, size.height - 60);
            addChild(title_, 1);
        }
        status_ = Label::create("Touch something", kFont, 28);
        if (status_) {
            status_->setPosition(size.width / 2, 40);
            addChild(status_, 1);
        }
        addMenu(size);
        addPushButton(size);
        addProgressBar(size);
        addScrollView(size);
        addParticles(size);
        return true;
    }

  private:
    void say(const std::string& line) {
        log("Demo: %s", line.c_str());
        if (status_) status_->setString(line);
    }

    // The tags 1 and 2 set here are what pressed() reports, so they must differ for the status
    // line to tell the items apart.
    void addMenu(Size size) {
        MenuItemImage* home =
            MenuItemImage::createFromFiles("UI/home.png", {}, this, &DemoLayer::onHome);
        MenuItemImage* more =
            MenuItemImage::createFromFiles("UI/MG.png", {}, this, &DemoLayer::onMore);
        if (home) home->setTag(1);
        if (more) more->setTag(2);
        // The pressed look of the game's buttons: the same picture, darker.
        for (MenuItemImage* item : {home, more})
            if (item) item->selectedImage()->setColor({166, 166, 166});
        Menu* menu = Menu::create({home, more});
        menu->alignItemsHorizontally(40);
        menu->setPosition(size.width * 0.25f, size.height - 170);
        addChild(menu, 2);

        // The order of the two pictures matters: onSound() takes index 0, the yes picture, as
        // sound on.
        MenuItemToggle* sound =
            MenuItemToggle::create(this, &DemoLayer::onSound,
                                   {MenuItemImage::createFromFiles("UI/yes.png"),
                                    MenuItemImage::createFromFiles("UI/no.png")});
        if (sound) {
            Menu* toggleMenu = Menu::create({sound});
            toggleMenu->setPosition(size.width * 0.75f, size.height - 170);
            addChild(toggleMenu, 2);
        }
    }

    void addPushButton(Size size) {
        NineSliceSprite* frame = NineSliceSprite::create("UI/dialog_btn_pos.png");
        if (!frame) return;
        ControlButton* button = ControlButton::create(frame, Label::create("Refill", kFont, 30));
        // The nine-slice frame is stretched to this size, so the button's size does not hang on
        // the picture's own.
        button->setPreferredSize({240, 90});
        button->setPosition(size.width * 0.75f, size.height * 0.5f);
        button->setTouchUpInside(this, &DemoLayer::onRefill);
        addChild(button, 2);
    }

    // Both pictures are needed, or no bar is made and bar_ stays null. The bar is a child of the
    // frame, so its position (0, 0) with anchor (0, 0) is the frame's lower left corner and it
    // moves with the frame.
    void addProgressBar(Size size) {
        Sprite* frame = Sprite::create("Content/DriveCar/time_1.png");
        Sprite* fill = Sprite::create("Content/DriveCar/time_2.png");
        if (!frame || !fill) return;
        frame->setPosition(size.width * 0.3f, size.height * 0.5f);
        addChild(frame, 1);
        bar_ = ProgressBar::create(fill);
        // Midpoint x = 0 with a change rate of 1 across and 0 upwards makes the bar shrink towards
        // its left end at full height.
        bar_->setMidpoint({0, 0});
        bar_->setBarChangeRate({1, 0});
        bar_->setAnchor({0, 0});
        bar_->setPosition(0, 0);
        frame->addChild(bar_);
        // A null sender starts the first countdown without the click and the status message of a
        // real press.
        onRefill(nullptr, ControlEvent::TouchUpInside);
    }

    void addScrollView(Size size) {
        scroll_ = ScrollView::create({size.width - 100, 170});
        scroll_->setDirection(ScrollDirection::Horizontal);
        scroll_->setPosition(50, 90);
        float x = 20;
        const char* pictures[] = {"Content/DriveCar/obs_1.png", "Content/DriveCar/obs_2.png",
                                  "Content/DriveCar/obs_4.png", "Content/DriveCar/obs_5.png",
                                  "Content/DriveCar/car.png",   "Content/DriveCar/obs_1.png"};
        for (const char* file : pictures) {
            Sprite* s = Sprite::create(file);
            if (!s) continue;
            float h = s->contentSize().height;
            // Pictures taller than 150 are scaled down to 150, and smaller ones keep their size.
            // One 300 high gets 150 / 300 = 0.5; standing at y = 10 it ends at 160, inside the
            // view's height of 170.
            float scale = h > 150 ? 150 / h : 1.0f;
            s->setScale(scale);
            s->setAnchor({0, 0});
            s->setPosition(x, 10);
            scroll_->container()->addChild(s);
            // The step uses the scaled width, as contentSize() is read unscaled here. A picture
            // 200 wide at scale 0.5 placed at x = 20 puts the next one at 20 + 100 + 40 = 160.
            x += s->contentSize().width * scale + 40;
        }
        // Set after the loop, when x is known: the content ends 40 past the last picture that
        // loaded, and skipped files leave no gap.
        scroll_->setContentSize({x, 170});
        addChild(scroll_, 1);
    }

    void addParticles(Size size) {
        ParticleSystem* fire = ParticleSystem::create("Particle/fire_1.plist");
        if (!fire) return;  // logged by the particle system
        fire->setPosition(size.width * 0.5f, size.height * 0.5f + 60);
        addChild(fire, 3);
    }

    void onHome(Ref* sender) { pressed(sender, "home"); }
    void onMore(Ref* sender) { pressed(sender, "more games"); }
    // The cast to Node holds because only the two menu items from addMenu() call this.
    void pressed(Ref* sender, const char* name) {
        AudioEngine::shared().playEffect(kClick);
        say(std::string("Menu item ") + name + " (tag " +
            std::to_string(static_cast<Node*>(sender)->tag()) + ")");
    }

    void onSound(Ref* sender) {
        bool on = static_cast<MenuItemToggle*>(sender)->selectedIndex() == 0;
        // The volume is set before the click is played, so switching sound on is heard and
        // switching it off is silent.
        AudioEngine::shared().setEffectsVolume(on ? 1.0f : 0.0f);
        AudioEngine::shared().playEffect(kClick);
        say(on ? "Sound on" : "Sound off");
    }

    // Serves both the push button and addProgressBar(). Without a bar, a press does nothing at
    // all, not even a click.
    void onRefill(Ref* sender, ControlEvent) {
        if (!bar_) return;
        // The countdown still running must stop first, or two actions would set the percentage in
        // the same frames. The new one goes from 100 to 0 in 10 seconds.
        bar_->stopAllActions();
        bar_->setPercentage(100);
        bar_->runAction(ProgressFromTo::create(10.0f, 100, 0));
        if (sender) {
            AudioEngine::shared().playEffect(kClick);
            say("Push button: the bar is full again");
        }
    }

    // Plain pointers that own nothing: the nodes live as long as their parents keep them.
    Label* title_ = nullptr;
    Label* status_ = nullptr;
    ProgressBar* bar_ = nullptr;
    ScrollView* scroll_ = nullptr;
};

}  // namespace

bool DemoApplication::didFinishLaunching() {
    Director::shared().runWithScene(DemoLayer::scene());
    AudioEngine::shared().playMusic("Sounds/1_BGM.mp3");
    return true;
}

// Whatever is paused here needs its counterpart in willEnterForeground(), or it stays paused after
// the return.
void DemoApplication::didEnterBackground() {
    Director::shared().pause();
    AudioEngine::shared().pauseMusic();
    AudioEngine::shared().pauseAllEffects();
}

void DemoApplication::willEnterForeground() {
    Director::shared().resume();
    AudioEngine::shared().resumeMusic();
    AudioEngine::shared().resumeAllEffects();
}

std::unique_ptr<engine::Application> makeDemoApplication() {
    return std::make_unique<DemoApplication>();
}

}  // namespace firecrew

// SDL events fed straight to the translator: no window needed.
#include <gtest/gtest.h>

#include "engine/core/input_queue.h"
#include "engine/core/screen.h"
#include "engine/platform/sdl/sdl_input.h"

using namespace engine;

namespace {

// Each test has its own translator, queue and screen. Events go in through feed and the results
// are read back from the queue, which is not emptied here, so indexes count from the start of the
// test.
class SdlInputTest : public ::testing::Test {
  protected:
    SdlInputTest() {
        screen.setFrameSize({200, 100});
        screen.setDesignResolution({100, 50}, ResolutionPolicy::ExactFit);  // 2 pixels a point
    }
    std::optional<AppEvent> feed(const SDL_Event& e) { return input.handle(e, queue, screen); }
    // Touches, keys and tilt share one queue, so the readings are picked out by kind, in the order
    // they were pushed.
    std::vector<Acceleration> pushedReadings() const {
        std::vector<Acceleration> out;
        for (const InputEvent& e : queue.events())
            if (e.kind == InputKind::Acceleration) out.push_back(e.acceleration);
        return out;
    }
    // SDL_Event is a union, so the place and device are written through the member its type
    // selects. Passing SDL_TOUCH_MOUSEID as the device makes it an event SDL derived from a
    // finger.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger places as shares of the window from 0 to 1, not as pixels: 0.5, 0.5 is the
    // point 50, 25 here.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Sets the key code but no scancode, so the translator has to go by the code.
    static SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    Screen screen;
    InputQueue queue;
    SdlInput input;
};

TEST_F(SdlInputTest, MouseIsTouchZeroInWorldPoints) {
    feed(mouse(SDL_MOUSEMOTION, 10, 10));  // not pressed: nothing
    feed(mouse(SDL_MOUSEBUTTONDOWN, 20, 80));
    feed(mouse(SDL_MOUSEMOTION, 40, 80));
    feed(mouse(SDL_MOUSEBUTTONUP, 40, 60));
    const auto& ev = queue.events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, InputKind::TouchDown);
    EXPECT_EQ(ev[0].id, 0);
    EXPECT_EQ(ev[0].point, (Vec2{10, 10}));  // y flipped: pixel 80 of 100 is 10 points up
    EXPECT_EQ(ev[1].kind, InputKind::TouchMove);
    EXPECT_EQ(ev[2].kind, InputKind::TouchUp);
    // Pixel 40, 60 is 40 / 2 = 20 points across and (100 - 60) / 2 = 20 points up.
    EXPECT_EQ(ev[2].point, (Vec2{20, 20}));
}

TEST_F(SdlInputTest, MouseEventsMadeUpFromFingersAreIgnored) {
    // SDL also reports a finger as a mouse; taking both would count one touch twice.
    feed(mouse(SDL_MOUSEBUTTONDOWN, 20, 80, SDL_TOUCH_MOUSEID));
    feed(mouse(SDL_MOUSEBUTTONUP, 20, 80, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReused) {
    feed(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 1002, 0.1f, 0.1f));
    // Lifting 1001 frees id 1 while 1002 still holds 2, so 1003 gets 1 and not 3. Finger ids start
    // at 1 because the mouse is touch 0.
    feed(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 1003, 0.2f, 0.2f));
    feed(finger(SDL_FINGERMOTION, 4242, 0.2f, 0.2f));  // never went down: ignored
    const auto& ev = queue.events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].id, 1);
    EXPECT_EQ(ev[0].point, (Vec2{50, 25}));
    EXPECT_EQ(ev[1].id, 2);
    EXPECT_EQ(ev[2].kind, InputKind::TouchUp);
    EXPECT_EQ(ev[3].id, 1);
}

TEST_F(SdlInputTest, EscapeAndAndroidBackAreTheBackKey) {
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
    feed(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held: one press
    feed(key(SDL_KEYDOWN, SDLK_AC_BACK));
    feed(key(SDL_KEYDOWN, SDLK_x));
    ASSERT_EQ(queue.pending(), 2u);
    EXPECT_EQ(queue.events()[0].kind, InputKind::BackKey);
    EXPECT_EQ(queue.events()[1].kind, InputKind::BackKey);
}

TEST_F(SdlInputTest, KeysEmulateTiltAroundTheRestingReading) {
    // The first frame has no earlier reading to compare with, so it pushes the resting one; the
    // second finds the same values and pushes nothing.
    input.endFrame(queue, 0.0);
    input.endFrame(queue, 0.1);  // unchanged: pushed once
    std::vector<Acceleration> readings = pushedReadings();
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_DOUBLE_EQ(readings[0].x, 0.0);
    EXPECT_DOUBLE_EQ(readings[0].y, -0.5);

    feed(key(SDL_KEYDOWN, SDLK_LEFT));
    feed(key(SDL_KEYDOWN, SDLK_w));
    // Key events change only what is held. The reading is worked out and pushed when the frame
    // ends, stamped with the time given there.
    input.endFrame(queue, 0.2);
    readings = pushedReadings();
    ASSERT_EQ(readings.size(), 2u);
    // Bounds, not exact values: the test fixes which way each key leans and that left leans by
    // more than 0.2, and leaves the strength free.
    EXPECT_LT(readings[1].x, -0.2);
    EXPECT_GT(readings[1].y, -0.5);
    EXPECT_DOUBLE_EQ(readings[1].timestamp, 0.2);

    feed(key(SDL_KEYUP, SDLK_LEFT));
    feed(key(SDL_KEYUP, SDLK_w));
    input.endFrame(queue, 0.3);
    // The index also proves that letting go pushed a third reading, since at() throws if there is
    // none.
    EXPECT_DOUBLE_EQ(pushedReadings().at(2).y, -0.5);
}

// Without a sensor the keys give the tilt, except where fingers are the way
// in: there nothing does, and a finger steers. Said once, not every frame.
TEST_F(SdlInputTest, SaysOnceWhatGivesTheTilt) {
    const struct {
        bool touchFirst;
        TiltSource expected;
    } cases[] = {{false, TiltSource::Keys}, {true, TiltSource::None}};
    for (const auto& c : cases) {
        // The source is told once per translator, so each case needs a new one, with the touch
        // setting made before its first frame ends.
        SdlInput fresh;
        InputQueue q;
        fresh.setTouchFirst(c.touchFirst);
        fresh.endFrame(q, 0.0);
        fresh.endFrame(q, 0.1);
        std::vector<TiltSource> said;
        for (const InputEvent& e : q.events())
            if (e.kind == InputKind::TiltSource) said.push_back(e.source);
        EXPECT_EQ(said, std::vector<TiltSource>{c.expected}) << c.touchFirst;
    }
}

TEST_F(SdlInputTest, LosingFocusGoesToTheBackgroundOnceAndCancelsTouches) {
    feed(mouse(SDL_MOUSEBUTTONDOWN, 20, 80));
    feed(key(SDL_KEYDOWN, SDLK_RIGHT));
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_FOCUS_LOST)), AppEvent::Background);
    // A repeated loss gives no event, so the app is sent to the background once.
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_FOCUS_LOST)), std::nullopt);
    feed(mouse(SDL_MOUSEBUTTONUP, 20, 80));  // the cancelled touch does not end again
    EXPECT_EQ(feed(window(SDL_WINDOWEVENT_FOCUS_GAINED)), AppEvent::Foreground);
    std::vector<InputKind> kinds;
    for (const auto& e : queue.events()) kinds.push_back(e.kind);
    // The cancel comes before the background event, so a touch is over by the time the game is
    // told to pause. The held key adds nothing to the queue.
    EXPECT_EQ(kinds,
              (std::vector<InputKind>{InputKind::TouchDown, InputKind::TouchCancel,
                                      InputKind::EnterBackground, InputKind::EnterForeground}));
    EXPECT_DOUBLE_EQ(input.emulatedTilt().x, 0.0);  // the held key was let go
}

TEST_F(SdlInputTest, QuitIsAnAppEvent) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_EQ(feed(e), AppEvent::Quit);
}

}  // namespace

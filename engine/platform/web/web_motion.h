// The device's motion as the page itself reads it. This emscripten's own
// motion callback reports no reading as usable and gives the screen's turn as
// an index, so the page listens for `devicemotion` and reads the screen's
// angle itself, and hands each real reading to WebPlatform::motionReading.
#pragma once

namespace engine {

// Starts listening, once for the page's life; readings reach the platform
// only while one is open.
void listenForMotion();
// True where fingers are the way in (a phone or tablet, a touch screen
// without a mouse): there no motion sensor means no tilt, not the arrow keys.
bool touchIsTheWay();

}  // namespace engine

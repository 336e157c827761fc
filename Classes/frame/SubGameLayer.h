// The base of a small game laid over a scene for one step of it (the car
// rescue's pump and hydrant): it plays under the scene's button bar, takes the
// back key while it is on, and when it is won it leaves in one way, _leave().
#pragma once

#include "Classes/frame/GameLayerBase.h"

namespace engine {
class Sprite;
}

class SubGameLayer : public GameLayerBase {
  public:
    // What a game fills in two steps as the child works (the cushion pumped
    // up, the hose filling with water): the count of strokes or turns at
    // which each picture shows, the full one ending the game.
    struct Filling {
        int halfCount;
        int fullCount;
        const char* halfPicture;
        const char* fullPicture;
    };

  protected:
    // Shows the work done after `count` strokes or turns: at the half count
    // `picture` shows the half-full picture, at the full count the full one
    // with a sparkle, and the game leaves a second later. Any other count
    // changes nothing (a stroke after the last only plays its sound).
    void _showFilling(engine::Sprite* picture, int count, const Filling& filling);
    // Ends the game. A start-over question open on it would slide off the
    // screen with it and leave the child nothing to answer (with everything
    // paused under it), so the game waits until no question is open; then
    // the back key goes back to the scene below, _reportOver tells the scene,
    // and the layer slides up off the screen and removes itself. The time
    // is there so it can be scheduled.
    void _leave(float dt = 0);

  private:
    // Tells the delegate the game is over; the scene below takes over from
    // here. Called once, by _leave.
    virtual void _reportOver() = 0;
};

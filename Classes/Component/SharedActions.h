// The game's shared animations: the jelly of pressed buttons, shakes and
// wobbles, the rising big fire, the star burst, numbered frame animations and
// the obstacles' flight paths. Points, seconds and degrees throughout; every
// call builds new actions, so a result is never shared by two nodes.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/actions/instant.h"

namespace engine {
class Animate;
class FiniteTimeAction;
class Node;
class ParticleSystem;
}  // namespace engine

class SharedActions {
  public:
    // Six scale-to steps, 0.58 s in all, ending at scale (0.99, 1.0). Not run.
    static engine::FiniteTimeAction* getJellyAction();

    // `times` cycles of a 10 x amount point left-right shake, 0.12 x amount s
    // each; the node ends where it started. Null nodes are ignored.
    static void shakeNode(engine::Node* node, float amount, int times);

    // `times` wobbles of -10 then +10 degrees, `duration` seconds each way.
    static void rotateNode(engine::Node* node, float duration, int times);

    // Two horizontal and two vertical shakes at once; the node ends where it
    // started.
    static void shakeScreen(engine::Node* node, float amount);

    // A big fire rising from half a node height below `node` to its bottom
    // edge in 3 s; then `selector` is called on the node (when given) and the
    // fire is removed (when `removeAtEnd`). Returns the fire, or null when
    // its description cannot be loaded (the selector is then called at once,
    // so the scene still moves on).
    template <class T>
    static engine::ParticleSystem* fireAnimation(T* node,
                                                 std::type_identity_t<void (T::*)()> selector,
                                                 int zOrder, bool removeAtEnd) {
        engine::FiniteTimeAction* call =
            selector ? engine::CallFunction::create(node, selector) : nullptr;
        return _fireAnimationWithCall(node, call, zOrder, removeAtEnd);
    }

    // The big fire: its moving flames over a wall of fire that rises with
    // it, so that a heap of hundreds of flames is drawn as one wall and a
    // few dozen flames. Null (logged) when its description cannot be
    // loaded; without the wall's picture the flames still burn.
    static engine::ParticleSystem* createBigFire();

    // A burst of star blinks over `node`, removed when it has finished, with
    // the star sound. Returns the burst (null when it cannot be loaded).
    static engine::ParticleSystem* showParticle(engine::Node* node);
    // Puts a big fire, a child of a full-screen layer, half the layer's
    // height below the screen's bottom edge (above the layer's own bottom on
    // a wide screen), from where it rises by half the layer's height; on a
    // new shape it keeps its height above that start.
    static void placeRisingFire(engine::Node* fire);
    // The big fire's 3 s rise through half of `layer`'s height, as tall as
    // the layer is on the screen's shape at each moment (its rule keeps the
    // fire as far through its rise on a new shape).
    static engine::FiniteTimeAction* riseOfFire(engine::Node* layer);

    // Frames "<prefix>1.png" to "<prefix><count>.png", 0.2 s each, `loops`
    // passes. A count of 0 gives an animation without frames.
    static engine::Animate* getFrameAnimation(const std::string& prefix, int count, int loops);

    // One of the three flight paths of an obstacle (types 1 to 3), ending
    // with the node removed. Other types leave the node alone.
    static void stoneAction(engine::Node* node, int type);

  private:
    static engine::ParticleSystem* _fireAnimationWithCall(engine::Node* node,
                                                          engine::FiniteTimeAction* call,
                                                          int zOrder, bool removeAtEnd);
};

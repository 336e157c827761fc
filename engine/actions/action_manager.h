// Runs actions on their nodes: every tick steps each running action once and
// lets go of the finished ones. The director owns one; a layer may own another
// and tick it from its own scheduler.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class Node;
struct Replacement;

// While actions of a node run, the manager retains the actions and the node.
// Callbacks run during tick() may stop any action, run new ones, pause nodes
// or remove and release nodes: removed actions are stopped at once and let go
// of after the tick; actions added during a tick first step on the next one.
class ActionManager : public Ref {
  public:
    static ActionManager* create();
    ~ActionManager() override;

    // Starts `action` on `target`. `paused` only applies when the node has no
    // running actions yet; otherwise the node keeps its paused state. A null
    // action or node, or an action that already runs, is a misuse (ignored).
    void addAction(Action* action, Node* target, bool paused);

    // Stops the action and forgets it. Unknown actions are ignored.
    void removeAction(Action* action);
    // Stops the first running action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActions(Node* target);
    // Every action of every node (used when the director resets).
    void removeAllActions();

    // The first running action of `target` with `tag`, or null.
    Action* actionByTag(int tag, Node* target) const;
    std::size_t runningActionCount(Node* target) const;
    // All running actions over all nodes.
    std::size_t runningActionCount() const;

    // Tells every action of `target` that the node was moved by `delta` from
    // outside (Action::shiftBy). Unknown nodes are ignored.
    void shiftActions(Node* target, Vec2 delta);
    // Tells every action of `target` that the screen changed shape and how
    // the node's scale was changed (Action::screenChanged).
    void screenChanged(Node* target, const Replacement& change);

    // A paused node's actions keep their state and do not advance.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Steps every running action by `dt` seconds. Allocation-free in steady
    // state.
    void tick(float dt);

  protected:
    ActionManager();

  private:
    struct Element {
        Node* target = nullptr;        // retained
        std::vector<Action*> actions;  // retained; null slots were removed
        bool paused = false;
        bool hasHoles = false;
    };

    Element* find(Node* target) const;
    void detach(Element* element, std::size_t index);
    void collect();

    std::vector<Element*> elements_;
    std::unordered_map<Node*, Element*> byTarget_;
    // Removed actions and targets wait here until no tick walks them.
    std::vector<Ref*> dead_;
    std::vector<Ref*> releasing_;
    bool ticking_ = false;
    bool collecting_ = false;
    bool dirty_ = false;
};

}  // namespace engine

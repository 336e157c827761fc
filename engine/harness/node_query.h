// Finding nodes on stage the way a tester names them, and writing the stage
// out as JSON. Shared by the test harness and the runner's scripts.
//
// Selector syntax, one of these or a class name followed by any of them:
//   Sprite                 a node whose className() is "Sprite"
//   #12                    tag 12 (negative tags: #-3)
//   [file=UI/play.png]     shows that picture (imageFile(); a trailing part
//                          of a longer path after a '/' matches too)
//   [text=Play]            a label whose text() is "Play"; quotes allowed:
//                          [text="Play again"]
// e.g. MenuItemSprite#3[file=UI/home.png]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;
class Scene;

struct Selector {
    std::string className;  // empty: any class
    std::optional<int> tag;
    std::optional<std::string> file;
    std::optional<std::string> text;
    std::string source;  // as written
};

// Null (with `error` filled in) when the text is not a selector.
std::optional<Selector> parseSelector(const std::string& text, std::string* error = nullptr);

bool matches(const Selector& selector, const Node* node);

// The node and all its ancestors are visible, it is on stage, and its
// displayed opacity is above 0.
bool isVisibleOnStage(const Node* node);

// The node's content rectangle in world points (axis-aligned box).
Rect worldBoundingBox(const Node* node);

// What is on stage, in search order: the running scene, then the scene
// leaving during a fade.
std::vector<Node*> stageRoots();

// Matching nodes in visit order (depth first, children by z). With
// visibleOnly, only nodes isVisibleOnStage passes.
std::vector<Node*> findNodes(const Selector& selector, bool visibleOnly = true);
Node* findNode(const Selector& selector, bool visibleOnly = true);

// Short form for messages: Sprite#3[file=UI/a.png] or Label[text=Go].
std::string describeNode(const Node* node);
// Every visible node's description, in visit order (for "what was found").
std::vector<std::string> describeVisibleNodes();

// The scene's name for the tester: the class of its main layer, i.e. its
// first child, or the scene's own class when it has no children.
std::string sceneName(const Scene* scene);

// The node and its subtree as JSON: className, tag, z, position, world
// bounding box, content size, scaleX/Y, rotation, opacity, visible, image
// file or label text, running action count, children.
std::string dumpNodeJson(const Node* node);
// {"t":..,"scene":..,"frameSize":..,"designResolution":..,"visibleRect":..,
//  "running":{tree},"outgoing":{tree}|null}
std::string dumpStageJson(double t);

// The random generator's state as 12 hex digits, read without changing it:
// two dumps with the same state have drawn the same numbers so far.
std::string randomState();

}  // namespace engine

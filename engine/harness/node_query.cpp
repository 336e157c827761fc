/*
 * Turns selector text into a Selector, walks the trees on stage for nodes that satisfy it, and
 * writes nodes or the whole stage out as text. parseSelector fills in the parts that were written,
 * matches tests a node against those parts, and findNodes runs collect over each root from
 * stageRoots. dumpStageJson writes the screen's settings and passes both scenes through
 * dumpNodeJson to the recursive dumpInto. Nothing is kept between calls: each search reads the
 * shared director afresh, and the node pointers it returns are plain ones that hold no reference.
 */
#include "engine/harness/node_query.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/director.h"
#include "engine/core/event_stream.h"
#include "engine/core/quote.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/node.h"
#include "engine/nodes/touch_area.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/menu_item.h"

namespace engine {
namespace {

// The colon lets a qualified name such as a::B through. '#' and '[' must stay out of this set,
// because meeting one of them is what ends the class name in parseSelector.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':';
}

// Blank input has to return early: the first search gives npos there, and substr would throw on a
// start beyond the end.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A null error pointer just drops the message, so callers need not ask for one.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The character before the matching tail must be '/', so whole path parts are compared: "play.png"
// matches "UI/play.png" but not "UI/display.png". The strict size test comes first and keeps the
// index of that character from wrapping below zero.
bool fileMatches(const std::string& shown, const std::string& wanted) {
    if (shown == wanted) return true;
    // Pictures may be stored with the resource root in front.
    return shown.size() > wanted.size() &&
           shown.compare(shown.size() - wanted.size(), wanted.size(), wanted) == 0 &&
           shown[shown.size() - wanted.size() - 1] == '/';
}

void collect(Node* node, const Selector& selector, bool visibleOnly, std::vector<Node*>& out) {
    // An invisible node hides its subtree, so there is nothing below to find.
    if (visibleOnly && (!node->visible() || !node->isOnStage())) return;
    // The test above does not look at opacity, so a node with displayed opacity 0 is left out here
    // while its children are still walked. The parent is added before its children, which gives
    // the visit order findNode relies on.
    if (matches(selector, node) && (!visibleOnly || isVisibleOnStage(node))) out.push_back(node);
    for (Node* child : node->children()) collect(child, selector, visibleOnly, out);
}

// Appends piece by piece: GCC 12 misreads `"[" + string` chains at -O2 and
// warns about overlapping copies.
void appendNumbers(std::string& out, std::initializer_list<double> numbers) {
    out += '[';
    bool first = true;
    for (double n : numbers) {
        if (!first) out += ',';
        out += jsonNumber(n);
        first = false;
    }
    out += ']';
}

void appendVec(std::string& out, Vec2 v) {
    appendNumbers(out, {v.x, v.y});
}

void appendSize(std::string& out, Size s) {
    appendNumbers(out, {s.width, s.height});
}

void appendRect(std::string& out, Rect r) {
    appendNumbers(out, {r.origin.x, r.origin.y, r.size.width, r.size.height});
}

// A finger can act on the node: an enabled item of an enabled menu, or a
// piece registered for touches itself. Layers are left out: they take touches
// anywhere on screen rather than on a piece.
bool takesTouches(const Node* node) {
    // A menu item is judged by its direct parent alone: if that is not a Menu, the cast gives null
    // and the item does not count as touchable.
    if (auto* item = dynamic_cast<const MenuItem*>(node)) {
        auto* menu = dynamic_cast<const Menu*>(item->parent());
        return item->isEnabled() && menu && menu->isEnabled();
    }
    if (dynamic_cast<const Layer*>(node)) return false;
    // A node that is no TouchHandler gives null here, and the && chain below stops before using
    // it. The same chain covers a director without a touch dispatcher.
    auto* handler = dynamic_cast<const TouchHandler*>(node);
    TouchDispatcher* touches = Director::shared().touchDispatcher();
    return handler && handler->acceptsTouches() && touches &&
           touches->hasHandler(const_cast<TouchHandler*>(handler));
}

// Writes one object and calls itself for the children. The keys file, text, touchable, touchBox,
// mustSee, runsOffEdge and placed appear only when they apply, so a reader has to take a missing
// key as empty or false.
void dumpInto(std::string& out, const Node* node) {
    out += "{\"className\":" + jsonQuote(node->className());
    out += ",\"tag\":" + std::to_string(node->tag());
    out += ",\"z\":" + std::to_string(node->zOrder());
    out += ",\"position\":";
    appendVec(out, node->position());
    out += ",\"worldBox\":";
    appendRect(out, worldBoundingBox(node));
    out += ",\"contentSize\":";
    appendSize(out, node->contentSize());
    out += ",\"scaleX\":" + jsonNumber(node->scaleX());
    out += ",\"scaleY\":" + jsonNumber(node->scaleY());
    out += ",\"rotation\":" + jsonNumber(node->rotation());
    out += ",\"opacity\":" + std::to_string(node->opacity());
    // This is the value isVisibleOnStage tests, so a node can show a high opacity above and still
    // be missing from a visible-only search when this is 0.
    out += ",\"displayedOpacity\":" + std::to_string(node->displayedOpacity());
    out += std::string(",\"visible\":") + (node->visible() ? "true" : "false");
    if (std::string file = node->imageFile(); !file.empty()) out += ",\"file\":" + jsonQuote(file);
    if (std::string text = node->text(); !text.empty()) out += ",\"text\":" + jsonQuote(text);
    if (takesTouches(node)) {
        out += ",\"touchable\":true,\"touchBox\":";
        appendRect(out, worldTouchArea(*node));
    }
    if (node->layoutMark() == Node::LayoutMark::MustBeSeen) out += ",\"mustSee\":true";
    if (node->layoutMark() == Node::LayoutMark::RunsOffEdge) out += ",\"runsOffEdge\":true";
    if (node->screenRule()) out += ",\"placed\":true";
    out += ",\"actions\":" + std::to_string(node->runningActionCount());
    out += ",\"children\":[";
    bool first = true;
    for (Node* child : node->children()) {
        if (!first) out += ",";
        first = false;
        dumpInto(out, child);
    }
    out += "]}";
}

}  // namespace

// Reads an optional class name, then '#' and '[' parts in whatever order they come. For
// MenuItemSprite#3[file=UI/home.png] the name ends at index 14, the tag part takes 14 and 15, and
// the bracket part starts at 16.
std::optional<Selector> parseSelector(const std::string& raw, std::string* error) {
    Selector s;
    s.source = trim(raw);
    // A reference into the result itself, so s.source must not change while parsing goes on. Error
    // messages therefore quote the trimmed text.
    const std::string& text = s.source;
    if (text.empty()) {
        fail(error, "empty selector");
        return std::nullopt;
    }
    size_t pos = 0;
    while (pos < text.size() && isNameChar(text[pos])) ++pos;
    s.className = text.substr(0, pos);
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '#') {
            // Starts after the '#', so digits holds the sign as well: "#-3" gives "-3".
            size_t start = ++pos;
            if (pos < text.size() && text[pos] == '-') ++pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
            std::string digits = text.substr(start, pos - start);
            // strtol sets errno on overflow but does not clear it on success, so a value left by
            // an earlier call would look like a bad tag.
            errno = 0;
            char* end = nullptr;
            long tag = digits.empty() ? 0 : std::strtol(digits.c_str(), &end, 10);
            // The empty test must come first: strtol was not called then and end is still null.
            // The range test matters where long is wider than int: #3000000000 fits a 64-bit long
            // but not a tag, and is refused.
            if (digits.empty() || digits == "-" || errno != 0 || *end != '\0' || tag < INT32_MIN ||
                tag > INT32_MAX) {
                fail(error, "bad tag in selector " + quoteForMessage(text) + " (write #12)");
                return std::nullopt;
            }
            if (s.tag) {
                fail(error, "two tags in selector " + quoteForMessage(text));
                return std::nullopt;
            }
            s.tag = static_cast<int>(tag);
        } else if (c == '[') {
            size_t close = text.find(']', pos);
            // A quoted value may hold a ']'.
            size_t eq = text.find('=', pos);
            // For [text="a]b"] the plain search above stops at the bracket inside the quotes, so
            // the search starts again from the closing quote. Without a closing quote, close
            // becomes npos and the part is refused below.
            if (eq != std::string::npos && eq + 1 < text.size() && text[eq + 1] == '"') {
                size_t endQuote = text.find('"', eq + 2);
                close =
                    endQuote == std::string::npos ? std::string::npos : text.find(']', endQuote);
            }
            // An '=' beyond the bracket belongs to a later part: in [file][text=a] close is 5 and
            // eq is 11, so the first part has no value and the selector is refused.
            if (close == std::string::npos || eq == std::string::npos || eq > close) {
                fail(error,
                     "unclosed or malformed [key=value] in selector " + quoteForMessage(text));
                return std::nullopt;
            }
            // For [file=a.png] pos is 0, eq is 5 and close is 11, so the key is the 4 characters
            // from index 1 and the value the 5 characters from index 6.
            std::string key = trim(text.substr(pos + 1, eq - pos - 1));
            std::string value = trim(text.substr(eq + 1, close - eq - 1));
            // Quotes come off after trimming, so blanks inside them survive. The size test keeps a
            // lone quote from counting as both the opening and the closing one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (key == "file") {
                s.file = value;
            } else if (key == "text") {
                s.text = value;
            } else {
                fail(error, "unknown key " + quoteForMessage(key) + " in selector " +
                                quoteForMessage(text) + " (use file or text)");
                return std::nullopt;
            }
            pos = close + 1;
        } else {
            fail(error, "unexpected " + quoteForMessage(std::string_view(&c, 1)) + " in selector " +
                            quoteForMessage(text));
            return std::nullopt;
        }
    }
    return s;
}

// A part that was not written puts no condition on the node, so a default Selector matches every
// node but null. The tag is optional rather than a special number, which keeps #0 distinct from no
// tag. Text must be equal as a whole, while a file may match by its trailing path.
bool matches(const Selector& selector, const Node* node) {
    if (!node) return false;
    if (!selector.className.empty() && selector.className != node->className()) return false;
    if (selector.tag && *selector.tag != node->tag()) return false;
    if (selector.file && !fileMatches(node->imageFile(), *selector.file)) return false;
    if (selector.text && node->text() != *selector.text) return false;
    return true;
}

// Opacity and stage are read from the node alone, while the visible flag is checked up through
// every ancestor. Position plays no part: a node beyond the screen's edge still passes.
bool isVisibleOnStage(const Node* node) {
    if (!node || !node->isOnStage() || node->displayedOpacity() == 0) return false;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return true;
}

// The rectangle starts at 0,0 because it is in the node's own space before the transform. A
// rotated node gets a box larger than its content: 100 by 100 turned by 45 degrees gives about 141
// by 141. The node must not be null.
Rect worldBoundingBox(const Node* node) {
    Size size = node->contentSize();
    return node->worldTransform().apply(Rect{0, 0, size.width, size.height});
}

// A scene that is null is skipped, so the list is empty before anything runs. The running scene
// comes first, so findNode prefers its nodes during a fade.
std::vector<Node*> stageRoots() {
    std::vector<Node*> roots;
    Director& director = Director::shared();
    if (Scene* running = director.runningScene()) roots.push_back(running);
    if (Scene* outgoing = director.outgoingScene()) roots.push_back(outgoing);
    return roots;
}

std::vector<Node*> findNodes(const Selector& selector, bool visibleOnly) {
    std::vector<Node*> found;
    for (Node* root : stageRoots()) collect(root, selector, visibleOnly, found);
    return found;
}

Node* findNode(const Selector& selector, bool visibleOnly) {
    std::vector<Node*> found = findNodes(selector, visibleOnly);
    return found.empty() ? nullptr : found.front();
}

std::string describeNode(const Node* node) {
    if (!node) return "(none)";
    std::string out = node->className();
    if (node->tag() != kNoTag) {
        out += '#';
        out += std::to_string(node->tag());
    }
    if (std::string file = node->imageFile(); !file.empty()) {
        out += "[file=";
        out += file;
        out += ']';
    }
    if (std::string text = node->text(); !text.empty()) {
        out += "[text=";
        out += text;
        out += ']';
    }
    return out;
}

std::vector<std::string> describeVisibleNodes() {
    std::vector<std::string> out;
    // The default selector puts no condition on a node, so visibility is the sole filter.
    for (Node* node : findNodes(Selector{}, true)) out.push_back(describeNode(node));
    return out;
}

// A null scene gives an empty name, so dumpStageJson can call this before a scene runs.
std::string sceneName(const Scene* scene) {
    if (!scene) return {};
    if (!scene->children().empty()) return scene->children()[0]->className();
    return scene->className();
}

// A null node becomes the JSON literal null, which keeps the "outgoing" entry valid when no scene
// is leaving.
std::string dumpNodeJson(const Node* node) {
    std::string out;
    if (node)
        dumpInto(out, node);
    else
        out = "null";
    return out;
}

std::string randomState() {
    // seed48 hands back the state it replaces; putting that straight back
    // leaves the generator as it was (the game never changes its multiplier).
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);
    // The pointer from seed48 refers to a buffer the library reuses, so the words are copied out
    // before the second call overwrites it.
    unsigned short state[3] = {old[0], old[1], old[2]};
    seed48(state);
    char text[16];
    // The last word is the highest, so it is printed first: {1, 2, 3} gives 000300020001. Twelve
    // digits and the terminator fit in the 16 bytes.
    std::snprintf(text, sizeof text, "%04x%04x%04x", state[2], state[1], state[0]);
    return text;
}

// The time comes from the caller and is not read from the director. Taking a dump leaves the
// random generator as it was, so it does not change the numbers the game draws next.
std::string dumpStageJson(double t) {
    Director& director = Director::shared();
    Screen& screen = director.screen();
    std::string out = "{\"t\":" + jsonNumber(t);
    out += ",\"scene\":" + jsonQuote(sceneName(director.runningScene()));
    out += ",\"frameSize\":";
    appendSize(out, screen.frameSize());
    out += ",\"designResolution\":";
    appendSize(out, screen.designResolution());
    out += ",\"visibleRect\":";
    appendRect(out, screen.visibleRect());
    out += ",\"millimetresPerPoint\":";
    appendNumbers(out, {screen.millimetresPerPointX(), screen.millimetresPerPointY()});
    out += ",\"randomState\":" + jsonQuote(randomState());
    out += ",\"running\":" + dumpNodeJson(director.runningScene());
    out += ",\"outgoing\":" + dumpNodeJson(director.outgoingScene());
    out += "}\n";
    return out;
}

}  // namespace engine

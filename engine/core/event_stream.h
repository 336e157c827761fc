// A process-wide bus of notable happenings (scene changes, sounds, posted
// notifications, host calls). The runner writes them out as JSON lines; tests
// read them to check what the game did without looking inside it.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One field value: a string, a number or a bool. Built implicitly from any of
// them, so `{"name", "Sounds/bell.mp3"}` and `{"loop", true}` both read well.
class EventValue {
  public:
    enum class Type { String, Number, Bool };

    EventValue() = default;
    EventValue(const char* s) : type_(Type::String), string_(s ? s : "") {}
    EventValue(std::string s) : type_(Type::String), string_(std::move(s)) {}
    EventValue(bool b) : type_(Type::Bool), bool_(b) {}
    template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) EventValue(T n)
        : type_(Type::Number), number_(static_cast<double>(n)) {}

    Type type() const { return type_; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isBool() const { return type_ == Type::Bool; }
    // Reading the wrong type yields "", 0 or false.
    const std::string& string() const { return string_; }
    double number() const { return type_ == Type::Number ? number_ : 0.0; }
    bool boolean() const { return type_ == Type::Bool && bool_; }

    bool operator==(const EventValue& other) const;

  private:
    Type type_ = Type::String;
    std::string string_;
    double number_ = 0.0;
    bool bool_ = false;
};

using EventFields = std::vector<std::pair<std::string, EventValue>>;

struct Event {
    std::string kind;  // "scene", "music", "effect", "notification", ...
    EventFields fields;

    // The field's value, or null when the event has no such field.
    const EventValue* field(const std::string& name) const;
    // The field as a string ("" when absent or not a string).
    std::string text(const std::string& name) const;
};

class EventStream {
  public:
    static EventStream& shared();

    // Hands the event to every listener, in the order they were added. Main
    // thread only. A listener may add or remove listeners (itself included)
    // while being called; the change applies from the next event.
    void emit(std::string kind, EventFields fields = {});

    using Listener = std::function<void(const Event&)>;
    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);
    size_t listenerCount() const { return listeners_.size(); }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

// The event as one JSON object, fields in order, e.g.
// {"event":"scene","name":"HomeLayer"}. `prefix` fields come first (the
// runner puts the game time there).
std::string eventToJson(const Event& event, const EventFields& prefix = {});

// A JSON string literal with quotes and escapes.
std::string jsonQuote(const std::string& s);
// A JSON number: integers without a decimal point, others with up to 6
// significant decimals; NaN and infinities become null.
std::string jsonNumber(double n);

}  // namespace engine

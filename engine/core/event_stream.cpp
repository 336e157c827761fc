/*
 * Passes events to listeners on the caller's stack and turns events into JSON text. emit builds
 * one Event and shows the same object to each listener in turn, so emit returns only after they
 * have run. eventToJson sends prefix, kind and fields through appendField, which relies on
 * jsonQuote and jsonNumber.
 */
#include "engine/core/event_stream.h"

#include <cmath>
#include <cstdio>

namespace engine {

bool EventValue::operator==(const EventValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::String:
            return string_ == other.string_;
        case Type::Number:
            return number_ == other.number_;
        case Type::Bool:
            return bool_ == other.bool_;
    }
    return false;
}

// Scans in order, so with a duplicate key the first one wins. The pointer reaches into fields and
// is good only while that vector is unchanged.
const EventValue* Event::field(const std::string& name) const {
    for (auto& [key, value] : fields) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::string Event::text(const std::string& name) const {
    const EventValue* v = field(name);
    return v && v->isString() ? v->string() : std::string();
}

EventStream& EventStream::shared() {
    static EventStream stream;
    return stream;
}

void EventStream::emit(std::string kind, EventFields fields) {
    if (listeners_.empty()) return;
    Event event{std::move(kind), std::move(fields)};
    // A copy, so that listeners may come and go while we call them.
    std::vector<Entry> snapshot = listeners_;
    // An entry removed by an earlier listener still gets this event, because the snapshot holds
    // its own copy of the function.
    for (auto& entry : snapshot) entry.fn(event);
}

int EventStream::addListener(Listener listener) {
    // Ids only count up, so a stale id can't remove a later listener.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void EventStream::removeListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->id == id) {
            // erase invalidates the iterator, hence the return right after it. An unknown id
            // changes nothing.
            listeners_.erase(it);
            return;
        }
    }
}

std::string jsonQuote(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through as they are; as negative chars they
    // would fall into the c < 0x20 branch.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double n) {
    if (!std::isfinite(n)) return "null";
    char buf[32];
    // Below 1e15 a whole number prints all its digits: 1234567 stays 1234567, while 1234567.5
    // takes the other branch and becomes 1.23457e+06.
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", n);
    } else {
        std::snprintf(buf, sizeof buf, "%.6g", n);
    }
    return buf;
}

namespace {

void appendField(std::string& out, const std::string& key, const EventValue& value) {
    out += ',';
    out += jsonQuote(key);
    out += ':';
    switch (value.type()) {
        case EventValue::Type::String:
            out += jsonQuote(value.string());
            break;
        case EventValue::Type::Number:
            out += jsonNumber(value.number());
            break;
        case EventValue::Type::Bool:
            out += value.boolean() ? "true" : "false";
            break;
    }
}

}  // namespace

std::string eventToJson(const Event& event, const EventFields& prefix) {
    std::string out = "{";
    for (auto& [key, value] : prefix) appendField(out, key, value);
    appendField(out, "event", event.kind);
    // Keys aren't checked for duplicates: a field named like a prefix field appears twice.
    for (auto& [key, value] : event.fields) appendField(out, key, value);
    // appendField always leads with a comma; the first one goes.
    out.erase(1, 1);
    out += '}';
    return out;
}

}  // namespace engine

/*
 * Pins down how a field value keeps its kind, how an event turns into one line of JSON, and how
 * listeners may change the list while an event is being sent. The value and JSON tests work on
 * local objects, but the listener test uses the shared stream, so its listeners have to be gone by
 * its end.
 */
#include "engine/core/event_stream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(EventStreamTest, ValuesKeepTheirKind) {
    EventValue s = "Sounds/bell.mp3";
    EventValue n = 3;
    EventValue f = 0.25f;
    EventValue b = true;
    EXPECT_TRUE(s.isString());
    EXPECT_EQ(s.string(), "Sounds/bell.mp3");
    EXPECT_TRUE(n.isNumber());
    EXPECT_EQ(n.number(), 3.0);
    // 0.25 is exact in binary, so the float widens to the same double and plain equality holds.
    EXPECT_EQ(f.number(), 0.25);
    EXPECT_TRUE(b.isBool());
    EXPECT_TRUE(b.boolean());
    EXPECT_EQ(s.number(), 0.0);  // the wrong kind reads as empty
}

TEST(EventStreamTest, JsonLineHasPrefixThenKindThenFieldsInOrder) {
    Event e{"effect", {{"file", "Sounds/a \"b\"\\c\n.mp3"}, {"loop", false}, {"channel", 2}}};
    EXPECT_EQ(
        eventToJson(e, {{"t", 1.5}}),
        R"({"t":1.5,"event":"effect","file":"Sounds/a \"b\"\\c\n.mp3","loop":false,"channel":2})");
    EXPECT_EQ(eventToJson(Event{"quit", {}}), R"({"event":"quit"})");
}

TEST(EventStreamTest, JsonNumbersAndControlCharacters) {
    struct Case {
        double n;
        const char* json;
    } cases[] = {{0, "0"},        {-2, "-2"},    {1.0 / 3, "0.333333"},
                 {1e20, "1e+20"}, {NAN, "null"}, {INFINITY, "null"}};
    for (auto& c : cases) EXPECT_EQ(jsonNumber(c.n), c.json) << c.n;
    // The literal is split because \x01b would be read as one hex escape.
    EXPECT_EQ(jsonQuote(std::string("a\x01"
                                    "b")),
              "\"a\\u0001b\"");
}

TEST(EventStreamTest, ListenerMayRemoveItselfAndAnotherDuringEmit) {
    EventStream& stream = EventStream::shared();
    int calls1 = 0, calls2 = 0;
    // Both ids are captured by reference, so the first listener, made before id2 gets its value,
    // sees the real ids when it runs.
    int id2 = 0;
    int id1 = 0;
    id1 = stream.addListener([&](const Event&) {
        ++calls1;
        stream.removeListener(id1);
        stream.removeListener(id2);
    });
    id2 = stream.addListener([&](const Event&) { ++calls2; });
    stream.emit("x");
    stream.emit("x");
    // The emit in progress walks a snapshot, so the second still heard the first.
    EXPECT_EQ(calls1, 1);
    EXPECT_EQ(calls2, 1);
    EXPECT_EQ(stream.listenerCount(), 0u);
}

TEST(EventStreamTest, FieldLookup) {
    Event e{"scene", {{"name", "HomeLayer"}, {"n", 2}}};
    ASSERT_NE(e.field("n"), nullptr);
    EXPECT_EQ(e.field("n")->number(), 2);
    EXPECT_EQ(e.field("missing"), nullptr);
    EXPECT_EQ(e.text("name"), "HomeLayer");
    EXPECT_EQ(e.text("n"), "");
}

}  // namespace
}  // namespace engine

// The writer's own check of its nesting: a debug build stops at the first call out of place,
// so a command that would write broken JSON fails its tests instead. A release build trusts
// its callers (the list tests show what they write), so this runs only where asserts are on.
#include "quire/formats/JsonWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quire {
namespace {

struct Misuse {
    const char* what;
    std::function<void(JsonWriter&)> calls;
};

TEST(JsonWriterDeathTest, CallsOutOfPlaceStopADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are off in this build";
#else
    const Misuse cases[] = {
        {"a value in an object without a key", [](JsonWriter& w) { w.BeginObject().Integer(1); }},
        {"a key in an array", [](JsonWriter& w) { w.BeginArray().Key("k"); }},
        {"a key at the top", [](JsonWriter& w) { w.Key("k"); }},
        {"a key behind a key", [](JsonWriter& w) { w.BeginObject().Key("a").Key("b"); }},
        {"a second value at the top", [](JsonWriter& w) { w.Integer(1).String("two"); }},
        {"an object ended as an array", [](JsonWriter& w) { w.BeginObject().EndArray(); }},
        {"an array ended as an object", [](JsonWriter& w) { w.BeginArray().EndObject(); }},
        {"an end with nothing open", [](JsonWriter& w) { w.EndArray(); }},
        {"an end between a key and its value",
         [](JsonWriter& w) { w.BeginObject().Key("a").EndObject(); }},
        {"the text with an array still open",
         [](JsonWriter& w) { static_cast<void>(w.BeginArray().Null().Text()); }},
    };
    for (const Misuse& misuse : cases) {
        EXPECT_DEATH(
            {
                JsonWriter writer;
                misuse.calls(writer);
            },
            "Assertion")
            << misuse.what;
    }
    // The same calls in their places pass, so the deaths above are the misuse and nothing else.
    JsonWriter writer;
    writer.BeginObject().Key("a").BeginArray().Integer(1).Null().EndArray().Key("b");
    writer.BeginObject().EndObject().EndObject();
    EXPECT_EQ(writer.Text(), "{\n  \"a\": [\n    1,\n    null\n  ],\n  \"b\": {}\n}\n");
#endif
}

}  // namespace
}  // namespace quire

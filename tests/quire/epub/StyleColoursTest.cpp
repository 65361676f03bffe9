// The book colours an importer takes from a style sheet's body rule.
#include <gtest/gtest.h>

#include "quire/epub/StyleColours.h"

namespace quire {
namespace {

TEST(StyleColours, OnlyTheBodyRuleWithBookColoursCounts) {
    struct Case {
        const char* css;
        const char* window;
        const char* text;
    };
    const Case cases[] = {
        {"body { background-color: #000080; color: #ffffff; }", "navy", "white"},
        {"p{}\nbody{color:#FFFF00;background-color:#008080}", "teal", "yellow"},
        {"body { background-color: #000081; color: #000000; }", "", "black"},  // not a book colour
        {"tbody { color: #ff0000; } body p { color: #ff0000; }", "", ""},
        {"body { color: red; }", "", ""},  // names are not read, only #rrggbb
        {"body { background-color: #80", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        StyleColours colours = BodyColours(c.css);
        EXPECT_EQ(colours.window, c.window);
        EXPECT_EQ(colours.text, c.text);
    }
}

}  // namespace
}  // namespace quire

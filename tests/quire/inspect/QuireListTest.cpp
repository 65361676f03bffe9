// quire list: what the reader reads, for people and as JSON.
#include <gtest/gtest.h>

#include <sstream>

#include "QuireTestSupport.h"
#include "quire/formats/JsonWriter.h"

namespace quire::test {
namespace {

// Adds nothing of its own: QuireTest gives the tests Path, WriteFile, ReadFile, Quire and reader_.
class QuireListTest : public QuireTest {};

TEST_F(QuireListTest, JsonOfAMadeBookHasTheReadersValues) {
    WriteFile(Path("one.txt"), "Hello\n");
    WriteFile(Path("pics/a.bmp"), BitmapFile(2, 2));  // 70 bytes
    WriteFile(Path("book.toml"), R"(title = "Say \"Hi\" \\ café"
subtitle = "tab\there"
window-colour = "silver"
text-colour = "maroon"
allow-copy = true
allow-print = true

[[chapter]]
title = "Ünë"
text = "one.txt"
picture = "pics/a.bmp"
)");
    // The reader file is not a Linux program the tool knows, so the JSON below lists its format as
    // "other", not portable, with no needs.
    ASSERT_EQ(Quire({"make", "book.toml", "-o", "book", "--reader", "reader"}).exitCode, 0);
    ToolRun list = Quire({"list", "book", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Offsets traced: the text begins at 4096 and takes 7 bytes, one more than the six of
    // "Hello\n", ending at 4103; the 70-byte picture follows at 4103 and ends at 4173; the absent
    // sound is the empty range [4173, 4173). The absent background and music are empty ranges at
    // 4096.
    EXPECT_EQ(list.out, R"({
  "format": 1,
  "encoding": "windows-1252",
  "title": "Say \"Hi\" \\ café",
  "subtitle": "tab\there",
  "window_colour": "silver",
  "text_colour": "maroon",
  "background": {
    "name": null,
    "start": 4096,
    "end": 4096,
    "present": false
  },
  "music": {
    "name": null,
    "start": 4096,
    "end": 4096,
    "present": false
  },
  "allow_copy": true,
  "allow_print": true,
  "show_instruction": false,
  "details": null,
  "reader": {
    "format": "other",
    "portable": false,
    "needs": []
  },
  "chapters": [
    {
      "number": 1,
      "title": "Ünë",
      "source": "one.txt",
      "text": {
        "start": 4096,
        "end": 4103
      },
      "picture": {
        "name": "pics/a.bmp",
        "start": 4103,
        "end": 4173,
        "present": true
      },
      "sound": {
        "name": null,
        "start": 4173,
        "end": 4173,
        "present": false
      }
    }
  ]
}
)");
}

// The reader's failed state after a header number that is not an integer, with no present
// background or music whose extraction would end it: nothing more is read.
TEST_F(QuireListTest, ShowsTheFailedStateAsTheReaderHasIt) {
    BookSource source = SampleBook();
    // With no background there is nothing to extract, so the broken number below leaves the reader
    // failed for the rest of the header.
    source.background = {};
    ASSERT_TRUE(WriteBook(reader_, source, Path("book")).ok());
    std::vector<std::string> lines = ContentsLines(Path("book"));
    lines[6] = "end";  // line 7, the background's end
    ReplaceContents(Path("book"), JoinCrLf(lines));

    ToolRun list = Quire({"list", "book"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // The values after the broken line are the reader's defaults, not the book's: an empty music
    // name, copy off, the instruction hidden and no chapters, though the sample book has three.
    EXPECT_NE(list.out.find("music:         \"\" [0, 0) absent\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("allow copy:    no\n"), std::string::npos);
    EXPECT_NE(list.out.find("instruction:   hidden\n"), std::string::npos);
    EXPECT_NE(list.out.find("chapters:      0\n"), std::string::npos);
    EXPECT_EQ(list.out.find("chapter 1:"), std::string::npos);
}

// A book of many chapters is written as it is read: every chapter in order, the count first in
// the text form, and JSON whose chapters are joined as one document.
TEST_F(QuireListTest, ListsEveryChapterOfALargeBookInOrder) {
    constexpr int kChapters = 5000;
    BookSource source;
    source.title = "Many";
    for (int i = 1; i <= kChapters; ++i) {
        BookChapterSource chapter;
        chapter.title = "C" + std::to_string(i);
        chapter.text.name = "t";
        chapter.text.bytes = std::to_string(i) + "\r\n";
        source.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(reader_, source, Path("many")).ok());

    ToolRun text = Quire({"list", "many"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("chapters:      5000\n"), std::string::npos);
    ToolRun json = Quire({"list", "many", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Each search starts where the previous one matched, so finding all 5000 in turn proves the
    // order and keeps the scan linear.
    size_t textAt = 0, jsonAt = 0;
    for (int i = 1; i <= kChapters; ++i) {
        const std::string n = std::to_string(i);
        // The closing quote after the title stops chapter 1's pattern from matching the start of
        // chapter 10's line.
        textAt = text.out.find("\nchapter " + n + ": \"C" + n + "\"\n", textAt);
        jsonAt = json.out.find("\"number\": " + n + ",\n      \"title\": \"C" + n + "\"", jsonAt);
        ASSERT_NE(textAt, std::string::npos) << i;
        ASSERT_NE(jsonAt, std::string::npos) << i;
    }
    // The last chapter, the array and the object all close, so the chapters written out in pieces
    // make a single document.
    EXPECT_TRUE(json.out.ends_with("\n    }\n  ]\n}\n"));
}

// After FlushTo, Text() gives only what was written since, so the flushed stream plus the rest
// must equal the unflushed document.
TEST(JsonWriterTest, FlushedPiecesMakeTheSameDocument) {
    auto write = [](JsonWriter& json, std::ostream* flushTo) {
        json.BeginObject().Key("a").BeginArray();
        for (int i = 0; i < 3; ++i) {
            json.BeginObject().Key("n").Integer(i).EndObject();
            // Flushing after each element, before the next one's comma and indent, checks that the
            // writer keeps its place between flushes.
            if (flushTo) json.FlushTo(*flushTo);
        }
        json.EndArray().Key("b").Null().EndObject();
    };
    JsonWriter whole, pieces;
    write(whole, nullptr);
    std::ostringstream out;
    write(pieces, &out);
    out << pieces.Text();
    EXPECT_EQ(out.str(), whole.Text());
}

TEST(JsonWriterTest, EscapesEveryControlCharacter) {
    EXPECT_EQ(JsonWriter::Quote("a\"b\\c\n\r\t\b\f\x01\x1F\x7F\xC3\xA9"),
              "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001F\x7F\xC3\xA9\"");
    JsonWriter empty;
    // An empty array is written as [] on one line, with nothing between the brackets.
    empty.BeginObject().Key("list").BeginArray().EndArray().EndObject();
    EXPECT_EQ(empty.Text(), "{\n  \"list\": []\n}\n");
}

}  // namespace
}  // namespace quire::test

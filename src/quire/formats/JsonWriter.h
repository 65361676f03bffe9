#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Builds one JSON document, indented by two spaces. Strings go in as UTF-8 and come out
// escaped ('"', '\' and every control character); numbers are JSON integers. The caller keeps
// the calls balanced: a Key before every value inside an object, none inside an array, one
// value at the top, every object and array ended by its own kind before Text(). A debug build
// checks this on every call (assert); a release build trusts it.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Integer(int64_t value);
    JsonWriter& Boolean(bool value);
    JsonWriter& Null();

    // The document with a final newline; after FlushTo, what was written since.
    std::string Text() const;
    // Moves what is written so far out to out, so that a long document is held only a piece
    // at a time; Text() at the end gives the rest.
    void FlushTo(std::ostream& out);

    // escapeDelete: also write DEL (0x7F) as \u007F, as a TOML basic string needs.
    static std::string Quote(std::string_view utf8, bool escapeDelete = false);

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    // The nesting rules, asserted in a debug build.
    void CheckValuePlace() const;

    std::string text_;
    std::vector<bool> empty_;     // per open object or array: nothing written into it yet
    std::vector<char> brackets_;  // per open object or array: '{' or '['
    bool rootWritten_ = false;    // the one top-level value has begun
    bool afterKey_ = false;
};

}  // namespace quire

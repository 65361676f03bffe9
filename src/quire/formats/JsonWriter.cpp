/*
 * Builds the JSON text in the string text_, one call per token. Open and Close push and pop a
 * bracket kind and an "empty" flag for each nesting level. BeforeValue, called before each key and
 * each value, writes the separator and indentation for the current level, except straight after a
 * key. rootWritten_ and afterKey_ only feed the debug-build asserts. FlushTo clears the text but
 * keeps the nesting state, so later calls continue the same document.
 */
#include "quire/formats/JsonWriter.h"

#include <cassert>
#include <cstdio>
#include <ostream>

namespace quire {

std::string JsonWriter::Quote(std::string_view utf8, bool escapeDelete) {
    std::string out = "\"";
    for (char c : utf8) {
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
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || (escapeDelete && c == 0x7F)) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::BeforeValue() {
    // The key already wrote its separator, so the value follows its ": " on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A comma goes before every element but the first. Each element starts a new line indented two
    // spaces per open level, so an item inside two nested arrays gets four spaces.
    if (!empty_.empty()) {
        if (!empty_.back()) text_ += ",";
        empty_.back() = false;
        text_ += "\n" + std::string(2 * empty_.size(), ' ');
    }
}

void JsonWriter::CheckValuePlace() const {
    // At the top only one value; in an object only behind a key; in an array never behind one.
    assert(brackets_.empty() ? !rootWritten_ : afterKey_ == (brackets_.back() == '{'));
}

void JsonWriter::Open(char bracket) {
    CheckValuePlace();
    BeforeValue();
    text_ += bracket;
    empty_.push_back(true);
    brackets_.push_back(bracket);
    rootWritten_ = true;
}

void JsonWriter::Close(char bracket) {
    // Ends what is open, by its own kind, and never between a key and its value.
    assert(!brackets_.empty() && !afterKey_);
    assert(brackets_.back() == (bracket == '}' ? '{' : '['));
    bool wasEmpty = empty_.back();
    empty_.pop_back();
    brackets_.pop_back();
    // A container with content closes on its own line at its parent's indent: BeginObject,
    // Key("a"), Integer(1), EndObject gives "{\n  \"a\": 1\n}". An empty one stays "{}" or "[]".
    if (!wasEmpty) text_ += "\n" + std::string(2 * empty_.size(), ' ');
    text_ += bracket;
}

std::string JsonWriter::Text() const {
    assert(brackets_.empty() && !afterKey_);  // every object and array ended
    return text_ + "\n";
}

void JsonWriter::FlushTo(std::ostream& out) {
    out << text_;
    text_.clear();
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{');
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Open('[');
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    assert(!brackets_.empty() && brackets_.back() == '{' && !afterKey_);
    BeforeValue();
    text_ += Quote(name) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    CheckValuePlace();
    BeforeValue();
    rootWritten_ = true;
    text_ += Quote(utf8);
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    CheckValuePlace();
    BeforeValue();
    rootWritten_ = true;
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Boolean(bool value) {
    CheckValuePlace();
    BeforeValue();
    rootWritten_ = true;
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    CheckValuePlace();
    BeforeValue();
    rootWritten_ = true;
    text_ += "null";
    return *this;
}

}  // namespace quire

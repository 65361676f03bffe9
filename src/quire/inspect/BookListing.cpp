/*
 * Prints what a BookSession reads from an opened book, either as aligned lines for people or as
 * one JSON object. Both listers call ReadHeader before using header(), then read the details, then
 * walk the chapters, writing each chapter as soon as the walk yields it. TextDecoding carries the
 * book's encoding and an optional code page, and every byte string from the book passes through it
 * before it is quoted or put into JSON. Ranges are shown half-open, as [start, end).
 */
#include "quire/inspect/BookListing.h"

#include <algorithm>
#include <ostream>

#include "container/BookSession.h"
#include "container/BookWriter.h"
#include "quire/formats/JsonWriter.h"
#include "quire/inspect/ReaderLinkageReport.h"
#include "quire/text/CodePages.h"

namespace quire {

namespace {

// A book's text as UTF-8: in the book's encoding, or in codePage when one is given.
struct TextDecoding {
    BookEncoding encoding;
    const CodePage* codePage;
    // When a code page is given, every string is decoded from it and the book's own encoding is
    // not used.
    std::string operator()(std::string_view bytes) const {
        return codePage ? CodePageToUtf8(bytes, *codePage) : BookTextToUtf8(bytes, encoding);
    }
};

// A start of 100 and an end of 250 give "[100, 250)".
std::string Range(const ItemRange& range) {
    return "[" + std::to_string(range.start) + ", " + std::to_string(range.end) + ")";
}

std::string ItemLine(const ItemEntry& item, const TextDecoding& decode) {
    std::string line = JsonWriter::Quote(decode(item.name)) + " " + Range(item.range);
    if (!item.present()) return line + " absent";
    // The subtraction is done in int64_t, so [100, 250) gives "150 bytes"; an absent item shows
    // "absent" and no size.
    return line + " " + std::to_string(int64_t(item.range.end) - item.range.start) + " bytes";
}

void JsonItem(JsonWriter& json, const char* key, const ItemEntry& item,
              const TextDecoding& decode) {
    json.Key(key).BeginObject();
    // The name the writer gives an absent item is no name: null. Any other name stays, even
    // of an item the reader takes as absent, since that is what the book holds.
    if (item.name == kAbsentName) {
        json.Key("name").Null();
    } else {
        json.Key("name").String(decode(item.name));
    }
    json.Key("start").Integer(item.range.start);
    json.Key("end").Integer(item.range.end);
    json.Key("present").Boolean(item.present());
    json.EndObject();
}

// The details as lines for people, only those given: "author" or "authors", then the rest in
// their stored order, each label padded to the others' width.
std::string DetailsLines(const DetailsReading& reading) {
    if (reading.state == DetailsReading::State::kIgnored) {
        return "details:       damaged, ignored: " + reading.problem + "\n";
    }
    const BookDetails& d = reading.details;
    std::string lines;
    auto line = [&lines](std::string label, const std::string& value) {
        label += ":";
        // Labels are padded to 15 characters, the width of "book:          " above, with at least
        // one space after them: "author:" is 7 characters plus 8 spaces, so the values line up.
        label.resize(std::max<size_t>(label.size() + 1, 15), ' ');
        lines += label + value + "\n";
    };
    if (!d.authors.empty()) {
        std::string names;
        for (const std::string& author : d.authors) {
            names += (names.empty() ? "" : ", ") + JsonWriter::Quote(author);
        }
        line(d.authors.size() == 1 ? "author" : "authors", names);
    }
    for (const DetailsText& field : kDetailsTexts) {
        // field.value points to a member of BookDetails; kDetailsTexts gives the stored order, and
        // each field's tag gives the same name here and in JSON.
        const std::string& value = d.*field.value;
        if (!value.empty()) line(DetailsFieldName(field.tag), JsonWriter::Quote(value));
    }
    return lines;
}

// "details": null for a book without them (or with damaged ones), else every field, empty
// strings for those not given.
void JsonDetails(JsonWriter& json, const DetailsReading& reading) {
    json.Key("details");
    // Any state but kRead, damaged or not, gives null.
    if (reading.state != DetailsReading::State::kRead) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("authors").BeginArray();
    for (const std::string& author : reading.details.authors) json.String(author);
    json.EndArray();
    for (const DetailsText& field : kDetailsTexts) {
        json.Key(DetailsFieldName(field.tag)).String(reading.details.*field.value);
    }
    json.EndObject();
}

}  // namespace

void ListText(BookSession& book, std::ostream& out, const CodePage* codePage) {
    book.ReadHeader();
    const BookHeader& h = book.header();
    const BookEncoding encoding = book.encoding();
    const TextDecoding decode{encoding, codePage};
    auto quoted = [&](std::string_view bytes) { return JsonWriter::Quote(decode(bytes)); };
    out << "book:          " << book.path() << "\n"
        << "reader:        " << ReaderLinkageReport(book.path()).Line() << "\n"
        << "contents:      "
        << Range({int32_t(book.contents().start), int32_t(book.contents().end)}) << "\n"
        << "encoding:      " << EncodingName(encoding)
        << (codePage ? ", read as code page " + std::to_string(codePage->number) : "") << "\n"
        << "title:         " << quoted(h.title) << "\n"
        << "subtitle:      " << quoted(h.subtitle) << "\n"
        << "window colour: " << quoted(h.backColourName) << "\n"
        << "text colour:   " << quoted(h.textColourName) << "\n"
        << "background:    " << ItemLine(h.background, decode) << "\n"
        << "music:         " << ItemLine(h.music, decode) << "\n"
        << "allow copy:    " << (h.allowCopy ? "yes" : "no") << "\n"
        << "allow print:   " << (h.allowPrint ? "yes" : "no") << "\n"
        << "instruction:   " << (h.showInstruction ? "shown" : "hidden") << "\n"
        << DetailsLines(book.ReadDetails()) << "chapters:      " << book.CountChapters() << "\n";
    // Each chapter goes out in one write: a stream synchronised with C's standard output pays
    // for every insertion, which for ten million chapters costs more than reading them.
    std::string chapter;
    book.WalkChapters([&](int index, const std::string& title, const ChapterRecord& r) {
        // index is 0-based in the walk, and people see chapters counted from 1.
        chapter = "\nchapter " + std::to_string(index + 1) + ": " + quoted(title) + "\n";
        // The caption line appears only when the chapter record's own title differs from its entry
        // in the chapter list.
        if (r.title != title) chapter += "  caption:     " + quoted(r.title) + "\n";
        // A text range whose end is before its start is shown as 0 bytes rather than as a negative
        // size.
        chapter += "  source:      " + quoted(r.source) + "\n  text:        " + Range(r.text) +
                   " " + std::to_string(std::max<int64_t>(0, int64_t(r.text.end) - r.text.start)) +
                   " bytes\n  picture:     " + ItemLine(r.picture, decode) +
                   "\n  sound:       " + ItemLine(r.sound, decode) + "\n";
        out << chapter;
        return true;
    });
}

void ListJson(BookSession& book, std::ostream& out, const CodePage* codePage) {
    book.ReadHeader();
    const BookHeader& h = book.header();
    const BookEncoding encoding = book.encoding();
    // Utf8 is the same decoder that ListText calls decode.
    const TextDecoding Utf8{encoding, codePage};
    JsonWriter json;
    json.BeginObject();
    json.Key("format").Integer(kListJsonFormat);
    json.Key("encoding").String(std::string(EncodingName(encoding)));
    if (codePage) json.Key("code_page").Integer(codePage->number);
    json.Key("title").String(Utf8(h.title));
    json.Key("subtitle").String(Utf8(h.subtitle));
    json.Key("window_colour").String(Utf8(h.backColourName));
    json.Key("text_colour").String(Utf8(h.textColourName));
    JsonItem(json, "background", h.background, Utf8);
    JsonItem(json, "music", h.music, Utf8);
    json.Key("allow_copy").Boolean(h.allowCopy);
    json.Key("allow_print").Boolean(h.allowPrint);
    json.Key("show_instruction").Boolean(h.showInstruction);
    JsonDetails(json, book.ReadDetails());
    // The reader linkage report adds its own members after "details".
    ReaderLinkageReport(book.path()).Json(json);
    json.Key("chapters").BeginArray();
    book.WalkChapters([&](int index, const std::string& title, const ChapterRecord& r) {
        json.BeginObject();
        // index is widened before adding 1, so the 1-based number cannot overflow an int.
        json.Key("number").Integer(int64_t(index) + 1);
        json.Key("title").String(Utf8(title));
        json.Key("source").String(Utf8(r.source));
        json.Key("text").BeginObject();
        json.Key("start").Integer(r.text.start);
        json.Key("end").Integer(r.text.end);
        json.EndObject();
        JsonItem(json, "picture", r.picture, Utf8);
        JsonItem(json, "sound", r.sound, Utf8);
        json.EndObject();
        // Each finished chapter object is passed on to out, so the JSON held in memory does not
        // build up over the chapters.
        json.FlushTo(out);
        return true;
    });
    json.EndArray();
    json.EndObject();
    // What is left after the last chapter, the closing of the array and the object, goes out here.
    out << json.Text();
}

}  // namespace quire

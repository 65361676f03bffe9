#pragma once

#include <iosfwd>

namespace quire {

class BookSession;
struct CodePage;

// The version of the layout of `quire list --json`: raised when a member changes meaning or
// goes away, not when one is added.
inline constexpr int kListJsonFormat = 1;

// `quire list`: what the reader reads from a book the session has opened (Open), for people
// (one field a line) or as one JSON object, written to out as the book is read: the header,
// then one chapter at a time, so that memory does not grow with the number of chapters. The
// JSON object:
//   {"format": kListJsonFormat, "title", "subtitle", "window_colour", "text_colour",
//    "background": {"name", "start", "end", "present"}, "music": {...},
//    "allow_copy", "allow_print", "show_instruction",
//    "details": null or {"authors": [...], "language", "publisher", "date", "identifier",
//                        "description", "licence"} (UTF-8 as stored; "" where not given),
//    "chapters": [{"number", "title", "source", "text": {"start", "end"},
//                  "picture": {"name", "start", "end", "present"}, "sound": {...}}]}
// "encoding" is the book's; "code_page" is there only when codePage is given: a Windows-1252
// book's strings are then decoded from that code page (a book made on another system).
// Strings are decoded from the book's encoding otherwise; numbers are JSON integers; the name of an
// item the writer marked absent ("[none]") is null. A chapter's title is its entry in the chapter
// list, its number its 1-based place there.
void ListText(BookSession& book, std::ostream& out, const CodePage* codePage = nullptr);
void ListJson(BookSession& book, std::ostream& out, const CodePage* codePage = nullptr);

}  // namespace quire

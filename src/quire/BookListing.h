#pragma once

#include <string>

namespace quire {

class BookSession;

// `quire list`: what the reader reads from a book the session has read (ReadBook), for people (one
// field a line) or as one JSON object:
//   {"title", "subtitle", "window_colour", "text_colour",
//    "background": {"name", "start", "end", "present"}, "music": {...},
//    "allow_copy", "allow_print", "show_instruction",
//    "chapters": [{"title", "source", "text": {"start", "end"},
//                  "picture": {"name", "start", "end", "present"}, "sound": {...}}]}
// Strings are decoded from Windows-1252; numbers are JSON integers. A chapter's title is its
// entry in the chapter list.
std::string ListText(BookSession& book);
std::string ListJson(BookSession& book);

}  // namespace quire

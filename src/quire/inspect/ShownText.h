#pragma once

#include <string>
#include <string_view>

#include "container/BookEncoding.h"

namespace quire {

// A name, title or line of a book quoted for a message: its first 60 characters, decoded from
// the book's encoding into UTF-8 (a Unicode book's bytes that are not UTF-8 as U+FFFD), with
// "..." after the quote when more follow. A Unicode book's text is never cut inside a character.
std::string ShownText(std::string_view bytes, BookEncoding encoding);

// A name or line as the reader keeps it: `length` bytes of a Windows-1252 book, `length`
// characters of a Unicode one.
std::string KeptText(std::string_view bytes, BookEncoding encoding, size_t length);

}  // namespace quire

#pragma once

#include <QString>
#include <string_view>

#include "container/BookEncoding.h"

namespace quire {

// Text from the book for display, in its encoding: Windows-1252 one character per byte; UTF-8
// with each byte that begins no well-formed sequence shown as U+FFFD.
QString BookText(std::string_view bytes, BookEncoding encoding);

// The window shows one book: its encoding, set once the book is open (Windows-1252 until
// then), is the one the overload below and every caption decode in.
void SetShownBookEncoding(BookEncoding encoding);
BookEncoding ShownBookEncoding();
QString BookText(std::string_view bytes);

}  // namespace quire

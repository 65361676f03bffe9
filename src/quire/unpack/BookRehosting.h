#pragma once

#include <string>

#include "runtime/Status.h"

namespace quire {

struct CodePage;

// `quire rehost`: moves the book behind any program (an old 16-bit reader included) behind the
// reader program at readerPath and writes it to newPath: every item read by its range from
// the old file, the same titles, colour names, item names, source paths and options (as the
// reader takes them: on only when "1"), the book details when they are whole, ranges laid out
// anew by the writer. Absent items become "[none]". Refuses a book with blocking problems (see
// `quire check`), and a chapter text larger than the new reader shows (ShownChapterSize.h). The old
// file is only read; newPath may be the old file's own path, which is replaced once the new book is
// complete. With a codePage, a Windows-1252 book is read in it (a book made on a system of another
// language) and written as a Unicode book: titles, source paths, item names and chapter texts
// turned into UTF-8, nothing else changed.
Status RehostBook(const std::string& oldPath, const std::string& readerPath,
                  const std::string& newPath, const CodePage* codePage = nullptr);

}  // namespace quire

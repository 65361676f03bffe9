#include "container/BookWriter.h"

#include "container/BookStreamWriter.h"

namespace quire {

namespace {

Status LayOut(BookStreamWriter& writer, const std::string& programPath, const BookSource& book) {
    if (Status s = writer.Begin(programPath, book); !s.ok()) return s;
    for (const BookChapterSource& chapter : book.chapters) {
        if (Status s = writer.AddChapter(chapter); !s.ok()) return s;
    }
    return Status::Ok();
}

}  // namespace

Status WriteBook(const std::string& programPath, const BookSource& book, const std::string& outPath,
                 const BeforeCommit& beforeCommit) {
    // Measured and checked whole first, so that a book that cannot be written is refused
    // before a byte of it is.
    BookStreamWriter measure(outPath, BookStreamWriter::Mode::kMeasure);
    if (Status s = LayOut(measure, programPath, book); !s.ok()) return s;
    if (Status s = measure.Finish(); !s.ok()) return s;

    BookStreamWriter write(outPath, BookStreamWriter::Mode::kWrite,
                           /*keepRanges=*/static_cast<bool>(beforeCommit));
    if (Status s = LayOut(write, programPath, book); !s.ok()) return s;
    return write.Finish(beforeCommit);
}

}  // namespace quire

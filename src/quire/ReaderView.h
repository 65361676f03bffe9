#pragma once

#include <string>
#include <vector>

#include "container/BookHeader.h"
#include "container/BookTrailer.h"
#include "container/ChapterRecord.h"
#include "container/WorkDirectory.h"
#include "runtime/FileContext.h"
#include "runtime/Status.h"
#include "runtime/UntypedFile.h"

namespace quire {

// One entry of the chapter list and the record a click on it reads.
struct ReaderChapter {
    std::string listTitle;  // as start-up fills the list
    ChapterRecord record;   // as a click on the entry reads it
};

// A book as the reader sees it, read with the reader's own code and in its order: the trailer
// check, the contents block extracted into a private work directory, the header read in
// start-up's steps (with the fetch of the pending I/O error that the extraction of a present
// background picture or music performs, which ends a failed state), the chapter list, and each
// chapter's record as a click reads it. The book file is only read.
class ReaderView {
  public:
    explicit ReaderView(std::string bookPath);

    // Opens the book and reads everything above. Fails (naming the file) when the file cannot
    // be opened, fails the trailer check, or its contents cannot be extracted.
    Status Open();

    const std::string& path() const { return path_; }
    const ContentsLocation& contents() const { return contents_; }
    const BookHeader& header() const { return header_; }
    const std::vector<ReaderChapter>& chapters() const { return chapters_; }

    // The bytes the reader's extraction copies for range: up to the end of the file at most,
    // nothing when the end lies before the start.
    Status ReadItem(const ItemRange& range, std::string* bytes);

  private:
    std::string path_;
    FileContext context_;
    UntypedFile book_;
    WorkDirectory work_;
    ContentsLocation contents_;
    BookHeader header_;
    std::vector<ReaderChapter> chapters_;
};

// Opens path for reading as an untyped file with messages that name the file and the cause.
Status OpenBookFile(const std::string& path, UntypedFile& book);

}  // namespace quire

#pragma once

// Book bytes for tests. The real writer (BookWriter) makes well-formed books; these helpers
// write by hand the contents blocks it refuses to make (bad numbers, LF line ends, Ctrl-Z).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/BookHeader.h"
#include "runtime/FileContext.h"
#include "runtime/TempFilesSupport.h"
#include "runtime/TextFile.h"

namespace quire::test {

// Each line followed by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);
// The 8-byte trailer: length as 32-bit little-endian, then "jjjj".
std::string Trailer(uint32_t contentsLength);
// front, then the contents block, then its trailer.
std::string BookBytes(std::string_view front, std::string_view contents);

// A text file open on a copy of `contents`, as the reader reads "book.$$$".
class ContentsFixture {
public:
    explicit ContentsFixture(std::string_view contents);
    TextFile& file() { return file_; }
    FileContext& context() { return context_; }

private:
    TempDir dir_;
    FileContext context_;
    TextFile file_{context_};
};

// What start-up reads from the contents: the header steps in order, with a fetch of the pending
// error where start-up would extract a present background picture or music, then the chapter
// list.
struct StartUpReading {
    BookHeader header;
    std::vector<std::string> chapters;
};
StartUpReading ReadAsStartUp(TextFile& contents, FileContext& context);
// One line for comparisons: title|subtitle|colours|background|music|options|chapters.
std::string Describe(const StartUpReading& reading);

}  // namespace quire::test

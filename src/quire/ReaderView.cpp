#include "quire/ReaderView.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "container/RangeExtraction.h"
#include "runtime/TextFile.h"

namespace quire {

namespace {

constexpr char kContentsWorkName[] = "book.$$$";
constexpr char kChapterWorkName[] = "chapter.$$$";

}  // namespace

Status OpenBookFile(const std::string& path, UntypedFile& book) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        int error = errno;
        return Status::NotFound(path + ": " + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) return Status::InvalidArgument(path + ": not a regular file");
    book.Assign(path);
    book.Reset(/*readOnly=*/true);
    if (!book.IsOpen()) {
        return Status::IoError(path + ": cannot open for reading (I/O error " +
                               std::to_string(book.context().Fetch()) + ")");
    }
    return Status::Ok();
}

ReaderView::ReaderView(std::string bookPath) : path_(std::move(bookPath)), book_(context_) {}

Status ReaderView::Open() {
    if (Status s = OpenBookFile(path_, book_); !s.ok()) return s;
    Status why;
    std::optional<ContentsLocation> location = LocateContents(book_, &why);
    if (!location) return Status::Corrupt(path_ + ": not a book: " + why.message());
    contents_ = *location;
    if (!work_.status().ok()) {
        return Status::IoError(path_ + ": no work directory: " + work_.status().message());
    }

    // Start-up: the contents block goes into its work file and is read from there.
    context_.Fetch();
    std::string contentsPath = work_.WorkFilePath(kContentsWorkName);
    ExtractRange(book_, int32_t(contents_.start), int32_t(contents_.end), contentsPath);
    TextFile contents(context_);
    contents.Assign(contentsPath);
    contents.Reset();
    if (int code = context_.Fetch(); code != kIoOk) {
        return Status::IoError(path_ + ": the contents block cannot be extracted (I/O error " +
                               std::to_string(code) + ")");
    }
    header_.ReadTitles(contents);
    header_.ReadColours(contents);
    header_.ReadBackground(contents);
    if (header_.background.present()) context_.Fetch();  // as its extraction does
    header_.ReadMusic(contents);
    if (header_.music.present()) context_.Fetch();
    header_.ReadOptions(contents);
    std::vector<std::string> titles = ReadChapterTitles(contents);

    // A click reads from the top: the header skipped, then the records up to the chosen one.
    // Record reads never fail, so record k read in one pass from the top is exactly what a
    // click on entry k reads, without rereading the records before it for every entry.
    context_.Fetch();
    contents.Reset();
    SkipHeader(contents);
    for (std::string& title : titles) {
        chapters_.push_back(ReaderChapter{std::move(title), ReadRecordAt(contents, 0)});
    }
    contents.Close();
    context_.Fetch();
    return Status::Ok();
}

Status ReaderView::ReadItem(const ItemRange& range, std::string* bytes) {
    // As the chapter view, find and print do: discard what is pending, extract, read, delete.
    context_.Fetch();
    std::string workPath = work_.WorkFilePath(kChapterWorkName);
    ExtractRange(book_, range.start, range.end, workPath);
    int code = context_.Fetch();
    std::ifstream in(workPath, std::ios::binary);
    if (code != kIoOk || !in) {
        ::unlink(workPath.c_str());
        return Status::IoError(path_ + ": cannot read bytes " + std::to_string(range.start) +
                               " to " + std::to_string(range.end));
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    EraseFile(context_, workPath);
    context_.Fetch();
    return Status::Ok();
}

}  // namespace quire

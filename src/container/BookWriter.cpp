#include "container/BookWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "container/BookNames.h"
#include "container/BookTrailer.h"
#include "container/ItemRange.h"
#include "container/ReplacingFile.h"

namespace quire {

namespace {

// Items may be large: they are copied through this buffer and never held whole.
constexpr size_t kStreamBufferSize = size_t{64} * 1024;
constexpr char kCtrlZ = '\x1A';

std::string ErrnoText(int error) { return std::strerror(error); }

// One stored item in file order, with a label for messages.
struct PlacedItem {
    const BookItemSource* source = nullptr;  // nullptr: absent, no bytes
    std::string label;
    int64_t size = 0;
    ItemRange range;
};

// Closes a descriptor on every path out.
class InputFile {
public:
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    Status Open(const std::string& path, const std::string& label) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            int error = errno;
            return Status::NotFound(label + " " + path + ": cannot open: " + ErrnoText(error));
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            return Status::InvalidArgument(label + " " + path + ": not a regular file");
        }
        size_ = info.st_size;
        return Status::Ok();
    }
    int fd() const { return fd_; }
    int64_t size() const { return size_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

Status MeasureSource(const BookItemSource& item, const std::string& label, int64_t* size) {
    if (item.filePath.empty()) {
        *size = int64_t(item.bytes.size());
        return Status::Ok();
    }
    InputFile file;
    if (Status s = file.Open(item.filePath, label); !s.ok()) return s;
    if (item.fileOffset < 0 || item.fileOffset > file.size()) {
        return Status::InvalidArgument(label + " " + item.filePath + ": offset " +
                                       std::to_string(item.fileOffset) + " lies outside the " +
                                       std::to_string(file.size()) + "-byte file");
    }
    int64_t available = file.size() - item.fileOffset;
    if (item.fileLength > available) {
        return Status::InvalidArgument(
            label + " " + item.filePath + ": " + std::to_string(item.fileLength) +
            " bytes from offset " + std::to_string(item.fileOffset) +
            " reach past the end of the " + std::to_string(file.size()) + "-byte file");
    }
    *size = item.fileLength < 0 ? available : item.fileLength;
    return Status::Ok();
}

// Copies exactly length bytes from offset of path; a file that has become shorter since it was
// measured is an error rather than a book with a hole in it.
Status CopyFileBytes(ReplacingFile& out, const std::string& path, int64_t offset, int64_t length,
                     const std::string& label, std::vector<char>& buffer) {
    InputFile file;
    if (Status s = file.Open(path, label); !s.ok()) return s;
    int64_t done = 0;
    while (done < length) {
        size_t want = size_t(std::min<int64_t>(int64_t(buffer.size()), length - done));
        ssize_t got = ::pread(file.fd(), buffer.data(), want, offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            return Status::IoError(label + " " + path + ": cannot read: " + ErrnoText(error));
        }
        if (got == 0) {
            return Status::IoError(label + " " + path + ": the file became shorter while it was " +
                                   "copied into the book");
        }
        if (Status s = out.Write(buffer.data(), size_t(got)); !s.ok()) return s;
        done += got;
    }
    return Status::Ok();
}

Status CopySource(ReplacingFile& out, const PlacedItem& item, std::vector<char>& buffer) {
    const BookItemSource& source = *item.source;
    if (source.filePath.empty()) return out.Write(source.bytes);
    return CopyFileBytes(out, source.filePath, source.fileOffset, item.size, item.label, buffer);
}

// A contents line may hold any byte but CR (which would end the line early) and Ctrl-Z (which
// ends the whole block for the reader).
Status CheckLine(std::string_view line, const std::string& label) {
    for (char c : line) {
        if (c == '\r') return Status::InvalidArgument(label + " holds a CR (carriage return)");
        if (c == kCtrlZ) return Status::InvalidArgument(label + " holds a Ctrl-Z (byte 1A)");
    }
    return Status::Ok();
}

class ContentsBuilder {
public:
    void Line(std::string_view text) {
        block_.append(text);
        block_.append("\r\n");
    }
    void Number(int32_t value) { Line(std::to_string(value)); }
    void Option(bool on) { Line(on ? "1" : "0"); }
    void Range(const ItemRange& range) {
        Number(range.start);
        Number(range.end);
    }
    void Item(const PlacedItem& item) {
        Line(item.source ? std::string_view(item.source->name) : std::string_view(kAbsentName));
        Range(item.range);
    }
    const std::string& block() const { return block_; }

private:
    std::string block_;
};

Status CheckLines(const BookSource& book) {
    struct Labelled {
        std::string_view text;
        std::string label;
    };
    std::vector<Labelled> lines = {
        {book.title, "the book title"},
        {book.subtitle, "the subtitle"},
        {book.windowColour, "the window colour"},
        {book.textColour, "the text colour"},
        {book.background.name, "the background picture's name"},
        {book.music.name, "the music's name"},
    };
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        const BookChapterSource& chapter = book.chapters[i];
        std::string which = "chapter " + std::to_string(i + 1) + "'s ";
        lines.push_back({chapter.title, which + "title"});
        lines.push_back({chapter.sourcePath, which + "source path"});
        lines.push_back({chapter.picture.name, which + "picture name"});
        lines.push_back({chapter.sound.name, which + "sound name"});
    }
    for (const Labelled& line : lines) {
        if (Status s = CheckLine(line.text, line.label); !s.ok()) return s;
    }
    return Status::Ok();
}

}  // namespace

Status WriteBook(const std::string& programPath, const BookSource& book, const std::string& outPath,
                 const BeforeCommit& beforeCommit) {
    if (Status s = CheckLines(book); !s.ok()) return s;

    int64_t programSize = 0;
    if (!programPath.empty()) {
        InputFile program;
        if (Status s = program.Open(programPath, "reader program"); !s.ok()) return s;
        programSize = program.size();
    }

    // File order: background, music, then per chapter text, picture, sound.
    std::vector<PlacedItem> items;
    auto add = [&](const BookItemSource& source, std::string label, bool alwaysPresent) {
        PlacedItem item;
        item.label = std::move(label);
        if (alwaysPresent || !source.absent()) item.source = &source;
        items.push_back(std::move(item));
    };
    add(book.background, "background picture", false);
    add(book.music, "music", false);
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        const BookChapterSource& chapter = book.chapters[i];
        std::string which = "chapter " + std::to_string(i + 1) + " ";
        add(chapter.text, which + "text", true);
        add(chapter.picture, which + "picture", false);
        add(chapter.sound, which + "sound", false);
    }

    // Lay the items out back to back behind the program; an absent item gets the empty range
    // at the offset where the next item starts.
    int64_t cursor = programSize;
    for (PlacedItem& item : items) {
        if (item.source) {
            if (Status s = MeasureSource(*item.source, item.label, &item.size); !s.ok()) return s;
        }
        if (cursor + item.size > kMaxBookSize) {
            return Status::InvalidArgument(
                "the book would be larger than " + std::to_string(kMaxBookSize) +
                " bytes (its offsets are 32-bit signed); it outgrows that at the " + item.label);
        }
        item.range = ItemRange{int32_t(cursor), int32_t(cursor + item.size)};
        cursor += item.size;
    }

    ContentsBuilder contents;
    contents.Line(book.title);
    contents.Line(book.subtitle);
    contents.Line(book.windowColour);
    contents.Line(book.textColour);
    contents.Item(items[0]);
    contents.Item(items[1]);
    contents.Option(book.allowCopy);
    contents.Option(book.allowPrint);
    contents.Option(book.showInstruction);
    for (size_t i = 0; i < book.chapters.size(); ++i) {
        const BookChapterSource& chapter = book.chapters[i];
        const PlacedItem* chapterItems = &items[2 + 3 * i];
        contents.Line(chapter.title);
        contents.Line(chapter.sourcePath);
        contents.Range(chapterItems[0].range);
        contents.Item(chapterItems[1]);
        contents.Item(chapterItems[2]);
    }
    const std::string& block = contents.block();
    int64_t total = cursor + int64_t(block.size()) + 8;
    if (total > kMaxBookSize) {
        return Status::InvalidArgument(
            "the book would be " + std::to_string(total) + " bytes long; a book file is at most " +
            std::to_string(kMaxBookSize) + " bytes (its offsets are 32-bit signed)");
    }

    ReplacingFile out(outPath);
    if (Status s = out.Open(); !s.ok()) return s;
    std::vector<char> buffer(kStreamBufferSize);
    if (!programPath.empty()) {
        if (Status s = CopyFileBytes(out, programPath, 0, programSize, "reader program", buffer);
            !s.ok()) {
            return s;
        }
    }
    for (const PlacedItem& item : items) {
        if (!item.source) continue;
        if (Status s = CopySource(out, item, buffer); !s.ok()) return s;
    }
    if (Status s = out.Write(block); !s.ok()) return s;

    // Trailer: L as a 32-bit little-endian integer, then the magic.
    uint32_t length = uint32_t(block.size());
    char trailer[kTrailerSize] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                                  char((length >> 16) & 0xFF), char((length >> 24) & 0xFF)};
    std::copy(std::begin(kTrailerMagic), std::end(kTrailerMagic), trailer + 4);
    if (Status s = out.Write(trailer, sizeof trailer); !s.ok()) return s;
    if (beforeCommit) {
        std::vector<ItemRange> ranges;
        ranges.reserve(items.size());
        for (const PlacedItem& item : items) ranges.push_back(item.range);
        if (Status s = beforeCommit(out.temporaryPath(), ranges); !s.ok()) return s;
    }
    return out.Commit(/*executable=*/true);
}

}  // namespace quire

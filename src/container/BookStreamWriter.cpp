/*
 * Writes a book as a stream: first the reader program's bytes, then each item's bytes at a running
 * cursor, while the contents lines (titles, names, ranges, options) go to a spool file. Finish
 * then appends the encoded details, the spooled contents and the trailer. Calls run Begin, then
 * AddChapter once per chapter, then Finish. The first failure stays in status_, and every later
 * call returns it. kMeasure lays out the same offsets and sizes without writing the book. With
 * sharing on, a repeated picture or sound is written once and its range reused.
 */
#include "container/BookStreamWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>

#include "container/BookTrailer.h"
#include "container/SpoolFile.h"
#include "runtime/ReadOnlyFile.h"

namespace quire {

namespace {

// Items may be large: they are copied through this buffer and never held whole.
constexpr size_t kStreamBufferSize = size_t{64} * 1024;
constexpr char kCtrlZ = '\x1A';

// ReadOnlyFile with the file's role in front of its messages: "reader program PATH: ...".
Status OpenInput(ReadOnlyFile& file, const std::string& path, const std::string& label) {
    return file.Open(path).Prefixed(label + " ");
}

// An item that names no file is its held bytes. Otherwise it is fileLength bytes, or everything
// from fileOffset to the end when fileLength is negative. Example: in a 1000-byte file at offset
// 200, fileLength -1 gives 800, and fileLength 900 fails.
Status MeasureSource(const BookItemSource& item, const std::string& label, int64_t* size) {
    if (item.filePath.empty()) {
        *size = int64_t(item.bytes.size());
        return Status::Ok();
    }
    ReadOnlyFile file;
    if (Status s = OpenInput(file, item.filePath, label); !s.ok()) return s;
    // An offset equal to the size is accepted and gives an empty item.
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
    ReadOnlyFile file;
    if (Status s = OpenInput(file, path, label); !s.ok()) return s;
    // Each piece is at most the buffer's size, so a 64 KiB buffer copies a 150 KiB item as 64, 64
    // and 22 KiB. Begin sizes buffer_ before any copy is made.
    for (int64_t done = 0; done < length;) {
        const size_t want = size_t(std::min<int64_t>(int64_t(buffer.size()), length - done));
        if (Status s = file.ReadAt(offset + done, buffer.data(), want); !s.ok()) {
            return s.Prefixed(label + " " + path + ": ");
        }
        if (Status s = out.Write(buffer.data(), want); !s.ok()) return s;
        done += int64_t(want);
    }
    return Status::Ok();
}

// Streams length bytes of an item from offset of path (or of its held bytes) to each, in
// pieces of at most the buffer's size.
Status ReadSource(const BookItemSource& item, int64_t length, const std::string& label,
                  std::vector<char>& buffer, const std::function<bool(const char*, size_t)>& each) {
    if (item.filePath.empty()) {
        // Held bytes go to each in a single call, capped at length. Its return value is ignored.
        each(item.bytes.data(), size_t(std::min<int64_t>(length, int64_t(item.bytes.size()))));
        return Status::Ok();
    }
    ReadOnlyFile file;
    if (Status s = OpenInput(file, item.filePath, label); !s.ok()) return s;
    for (int64_t done = 0; done < length;) {
        const size_t want = size_t(std::min<int64_t>(int64_t(buffer.size()), length - done));
        if (Status s = file.ReadAt(item.fileOffset + done, buffer.data(), want); !s.ok()) {
            return s.Prefixed(label + " " + item.filePath + ": ");
        }
        // When each returns false, reading stops early with success. FindEarlierCopy uses this to
        // end a comparison at the first mismatch.
        if (!each(buffer.data(), want)) return Status::Ok();
        done += int64_t(want);
    }
    return Status::Ok();
}

// 64-bit FNV-1a, continued over pieces.
void Fnv1a(uint64_t* hash, const char* bytes, size_t count) {
    // Each byte is XORed in before the multiply, the order that makes this FNV-1a. The caller
    // seeds the hash and carries it across calls.
    for (size_t i = 0; i < count; ++i) {
        *hash ^= uint8_t(bytes[i]);
        *hash *= 0x100000001b3ULL;
    }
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

}  // namespace

BookStreamWriter::BookStreamWriter(std::string outPath, Mode mode, bool keepRanges)
    : outPath_(std::move(outPath)), mode_(mode), keepRanges_(keepRanges), out_(outPath_) {}

BookStreamWriter::~BookStreamWriter() = default;

Status BookStreamWriter::Begin(const std::string& programPath, const BookSource& header) {
    if (!status_.ok()) return status_;
    // begun_ is set before any check, so a Begin that fails part way still counts as the header.
    if (begun_) return status_ = Status::InvalidArgument("the book's header twice");
    begun_ = true;
    share_ = header.shareIdenticalItems;
    // The details are checked and encoded now but written only at Finish, between the program and
    // the contents. Their size counts in Finish's total.
    if (std::string problem = CheckBookDetails(header.details); !problem.empty()) {
        return status_ = Status::InvalidArgument("book details: " + problem);
    }
    details_ = EncodeBookDetails(header.details);
    // Sharing needs the buffer even in kMeasure, because FindEarlierCopy hashes candidate items.
    if (share_) buffer_.resize(kStreamBufferSize);
    if (mode_ == Mode::kWrite) {
        buffer_.resize(kStreamBufferSize);
        // Items go straight into the output as they arrive, and the contents block must follow
        // them all. So its lines are spooled to a file beside the output.
        spool_ = std::make_unique<SpoolFile>("the contents block");
        if (Status s = spool_->OpenBeside(outPath_); !s.ok()) return status_ = s;
        if (Status s = out_.Open(); !s.ok()) return status_ = s;
    }
    // Item offsets count from the book's first byte, so cursor_ starts at the program's size. A
    // 300,000-byte program puts the first item at 300000. kMeasure takes only the size.
    if (!programPath.empty()) {
        ReadOnlyFile program;
        if (Status s = OpenInput(program, programPath, "reader program"); !s.ok()) {
            return status_ = s;
        }
        cursor_ = program.size();
        if (mode_ == Mode::kWrite) {
            status_ = CopyFileBytes(out_, programPath, 0, cursor_, "reader program", buffer_);
            if (!status_.ok()) return status_;
        }
    }
    // A Unicode book is marked by the three mark bytes in front of its title line.
    if (header.encoding == BookEncoding::kUnicode) {
        Line(std::string(kUnicodeMark) + header.title, "the book title");
    } else if (header.title.starts_with(kUnicodeMark)) {
        // Every reader would take the book for a Unicode one and leave the three out.
        status_ = Status::InvalidArgument(
            "the book title begins with the bytes EF BB BF, which mark a Unicode book");
    } else {
        Line(header.title, "the book title");
    }
    Line(header.subtitle, "the subtitle");
    Line(header.windowColour, "the window colour");
    Line(header.textColour, "the text colour");
    SpoolItem(header.background, "background picture", "the background picture's name");
    SpoolItem(header.music, "music", "the music's name");
    // The reader takes only "1" as on. The empty label never shows, since neither text holds CR or
    // Ctrl-Z.
    Line(header.allowCopy ? "1" : "0", "");
    Line(header.allowPrint ? "1" : "0", "");
    Line(header.showInstruction ? "1" : "0", "");
    return status_;
}

Status BookStreamWriter::AddChapter(const BookChapterSource& chapter) {
    if (!status_.ok()) return status_;
    if (!begun_) return status_ = Status::InvalidArgument("a chapter before the book's header");
    // Chapters number from 1 in messages. The count rises even when this chapter then fails.
    const int number = ++chapters_;
    const std::string which = "chapter " + std::to_string(number);
    // A record's ten lines are: title, source path, text start and end, then the picture's three
    // lines and the sound's three.
    Line(chapter.title, which + "'s title");
    Line(chapter.sourcePath, which + "'s source path");
    ItemRange text;
    // The text is placed before the picture and sound, so its bytes precede theirs in the book.
    if (status_.ok()) status_ = Place(&chapter.text, which + " text", &text);
    // These lines are still spooled after a failure, but Spool does nothing once status_ is not
    // ok.
    SpoolNumber(text.start);
    SpoolNumber(text.end);
    SpoolItem(chapter.picture, which + " picture", which + "'s picture name");
    SpoolItem(chapter.sound, which + " sound", which + "'s sound name");
    return status_;
}

Status BookStreamWriter::Finish(const BeforeCommit& beforeCommit) {
    if (!status_.ok()) return status_;
    if (!begun_) return status_ = Status::InvalidArgument("a book without its header");
    // cursor_ already holds the program plus every placed item. Example: a cursor of 100,000, 200
    // bytes of details and 5,000 of contents make 105,200 plus kTrailerSize.
    const int64_t total = cursor_ + int64_t(details_.size()) + contentsSize_ + kTrailerSize;
    if (total > kMaxBookSize) {
        return status_ = Status::InvalidArgument("the book would be " + std::to_string(total) +
                                                 " bytes long; a book file is at most " +
                                                 std::to_string(kMaxBookSize) +
                                                 " bytes (its offsets are 32-bit signed)");
    }
    // kMeasure stops after the size check, having written nothing.
    if (mode_ == Mode::kMeasure) return status_;
    if (Status s = out_.Write(details_); !s.ok()) return status_ = s;
    // The contents come last before the trailer, so the trailer's length counts back over the
    // contents alone.
    if (Status s = spool_->CopyInto(
            [this](const char* bytes, size_t count) { return out_.Write(bytes, count); });
        !s.ok())
        return status_ = s;
    // Trailer: L as a 32-bit little-endian integer, then the magic.
    const auto length = uint32_t(contentsSize_);
    // Example: 5,000 contents bytes (0x1388) are written as 88 13 00 00, then the magic.
    char trailer[kTrailerSize] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                                  char((length >> 16) & 0xFF), char((length >> 24) & 0xFF)};
    std::copy(std::begin(kTrailerMagic), std::end(kTrailerMagic), trailer + 4);
    if (Status s = out_.Write(trailer, sizeof trailer); !s.ok()) return status_ = s;
    // beforeCommit sees the finished temporary file and every recorded range. If it fails, nothing
    // is committed.
    if (beforeCommit) {
        if (Status s = beforeCommit(out_.temporaryPath(), ranges_); !s.ok()) return status_ = s;
    }
    // The book is made executable, since it begins with the reader program.
    return status_ = out_.Commit(/*executable=*/true);
}

// Lays out one item at the cursor, copying it in kWrite mode: a present item takes its bytes'
// length, an absent one (source null) the empty range where the next item starts. A shareable
// item (a picture or a sound) that repeats an earlier one takes the earlier one's range.
Status BookStreamWriter::Place(const BookItemSource* source, const std::string& label,
                               ItemRange* range, bool shareable) {
    int64_t size = 0;
    if (source != nullptr) {
        if (Status s = MeasureSource(*source, label, &size); !s.ok()) return s;
    }
    // This check runs before any write, so an oversized item adds nothing to the book. A null
    // source has size 0.
    if (cursor_ + size > kMaxBookSize) {
        return Status::InvalidArgument(
            "the book would be larger than " + std::to_string(kMaxBookSize) +
            " bytes (its offsets are 32-bit signed); it outgrows that at the " + label);
    }
    // Only non-empty shareable items are hashed. An empty item gets its own empty range at the
    // cursor.
    if (source != nullptr && share_ && shareable && size > 0) {
        std::optional<ItemRange> earlier;
        if (Status s = FindEarlierCopy(*source, size, label, &earlier); !s.ok()) return s;
        if (earlier) {
            *range = *earlier;
            // A shared item still adds an entry to ranges_, so there is one entry per placement,
            // repeats included.
            if (keepRanges_) ranges_.push_back(*range);
            return Status::Ok();
        }
    }
    *range = ItemRange{int32_t(cursor_), int32_t(cursor_ + size)};
    if (keepRanges_) ranges_.push_back(*range);
    if (source != nullptr && mode_ == Mode::kWrite) {
        Status s =
            source->filePath.empty()
                ? out_.Write(source->bytes)
                : CopyFileBytes(out_, source->filePath, source->fileOffset, size, label, buffer_);
        if (!s.ok()) return s;
    }
    cursor_ += size;
    return Status::Ok();
}

Status BookStreamWriter::FindEarlierCopy(const BookItemSource& source, int64_t size,
                                         const std::string& label,
                                         std::optional<ItemRange>* earlier) {
    // Size and hash together key placed_, so only items equal in both are compared byte by byte.
    uint64_t hash = 0xcbf29ce484222325ULL;
    Status s = ReadSource(source, size, label, buffer_, [&hash](const char* bytes, size_t count) {
        Fnv1a(&hash, bytes, count);
        return true;
    });
    if (!s.ok()) return s;
    std::vector<ItemRange>& candidates = placed_[{size, hash}];
    for (const ItemRange& candidate : candidates) {
        // kMeasure has no written book to read back, so an equal size and hash is taken as a copy.
        if (mode_ == Mode::kMeasure) {
            *earlier = candidate;
            return Status::Ok();
        }
        // The earlier copy is already in the new book: compare against it.
        BookItemSource copy;
        // The candidate is read back from the temporary output, which already holds its bytes.
        copy.filePath = out_.temporaryPath();
        copy.fileOffset = candidate.start;
        std::vector<char> theirs(kStreamBufferSize);
        int64_t at = 0;
        bool same = true;
        // Each source piece is compared with as many bytes read at the candidate's running offset.
        // The inner reader returns false, so it reads only that one piece.
        s = ReadSource(source, size, label, buffer_, [&](const char* bytes, size_t count) {
            Status read = ReadSource(copy, int64_t(count), "the new book", theirs,
                                     [&](const char* other, size_t got) {
                                         same = got == count && std::memcmp(bytes, other, got) == 0;
                                         return false;
                                     });
            copy.fileOffset += int64_t(count);
            at += int64_t(count);
            // A failed read-back counts as a mismatch, not as an error.
            same = same && read.ok();
            return same;
        });
        if (!s.ok()) return s;
        if (same && at == size) {
            *earlier = candidate;
            return Status::Ok();
        }
    }
    // No copy matched, so this item becomes a candidate at the range Place gives it next, while
    // cursor_ is still unchanged.
    candidates.push_back(ItemRange{int32_t(cursor_), int32_t(cursor_ + size)});
    return Status::Ok();
}

void BookStreamWriter::Line(std::string_view text, const std::string& label) {
    // CheckLine runs only while status_ is ok, so the first problem's message is the one kept.
    if (status_.ok()) status_ = CheckLine(text, label);
    Spool(text);
    Spool("\r\n");
}

void BookStreamWriter::Spool(std::string_view text) {
    if (!status_.ok()) return;
    // The size is counted in both modes, but only kWrite has a spool to append to.
    contentsSize_ += int64_t(text.size());
    if (spool_) status_ = spool_->Append(text);
}

void BookStreamWriter::SpoolNumber(int64_t value) {
    // Example: an end of 5096 becomes the line "5096" followed by CR LF.
    Spool(std::to_string(value));
    Spool("\r\n");
}

// The item's three lines (its name, or "[none]" when absent, and its range), placing it.
void BookStreamWriter::SpoolItem(const BookItemSource& source, const std::string& label,
                                 const std::string& nameLabel) {
    if (!status_.ok()) return;
    // An absent item writes kAbsentName and places nothing. Its range is the empty one at the
    // cursor, where the next item starts.
    Line(source.absent() ? std::string_view(kAbsentName) : std::string_view(source.name),
         nameLabel);
    ItemRange range;
    if (status_.ok()) {
        status_ = Place(source.absent() ? nullptr : &source, label, &range, /*shareable=*/true);
    }
    SpoolNumber(range.start);
    SpoolNumber(range.end);
}

}  // namespace quire

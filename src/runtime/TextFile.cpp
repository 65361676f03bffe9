#include "runtime/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <utility>

#include "runtime/FileContext.h"
#include "runtime/FileSystem.h"
#include "runtime/IntegerText.h"
#include "runtime/LineBreaks.h"
#include "runtime/Utf8.h"

namespace quire {

namespace {

constexpr size_t kBufferSize = size_t{64} * 1024;
// A header number is at most this many characters; the rest of a longer token is left.
constexpr size_t kNumberTokenMax = 32;

}  // namespace

// The open file and a window of its bytes. At most kBufferSize bytes are held at a time.
class TextFile::Impl {
public:
    explicit Impl(NativeFile file) : file_(file), buffer_(new char[kBufferSize]) {}
    ~Impl() {
        if (file_ != kNoFile) CloseNativeFile(file_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Closes the descriptor; false when the system reports a failure.
    bool Close() { return CloseNativeFile(std::exchange(file_, kNoFile)); }

    // The next byte of the text without taking it, or -1 at the end of the text: the physical
    // end, a Ctrl-Z, or a read failure (recorded in context).
    int Peek(FileContext& context) {
        if (next_ == filled_ && !Fill(context)) return -1;
        char c = buffer_[next_];
        return c == kCtrlZ ? -1 : static_cast<unsigned char>(c);
    }

    void Take() { ++next_; }

    // Byte offset in the file of the next byte to be read.
    int64_t Position() const { return base_ + int64_t(next_); }

    // Moves reading to a byte offset; false when the system refuses.
    bool Seek(int64_t offset) {
        // Within the window, up to its first Ctrl-Z, the bytes are already here: reading on
        // from there is what reading the file from there would give.
        if (filled_ > 0 && offset >= base_ &&
            offset - base_ <= int64_t(std::min(filled_, ctrlZ_))) {
            next_ = size_t(offset - base_);
            return true;
        }
        if (!SeekNativeFile(file_, offset)) return false;
        base_ = offset;
        next_ = filled_ = ctrlZ_ = 0;
        atPhysicalEnd_ = false;
        return true;
    }

    // Takes the bytes up to the next CR, appending at most `keep` of them to line (when not
    // null), then takes the CR and an LF right behind it. Stops without taking anything more at
    // a Ctrl-Z or the end of the text.
    void TakeLine(FileContext& context, std::string* line, size_t keep) {
        for (;;) {
            if (next_ == filled_ && !Fill(context)) return;
            const char* begin = buffer_.get() + next_;
            const char* end = buffer_.get() + filled_;
            // The line runs to the first CR, or to the window's first Ctrl-Z (found once per
            // window); one memchr per line keeps contents of 100,000 chapters quick to read.
            const char* stop =
                buffer_.get() + FindLineEnd(buffer_.get(), next_, std::min(filled_, ctrlZ_));
            if (line != nullptr && line->size() < keep) {
                size_t room = keep - line->size();
                size_t span = size_t(stop - begin);
                line->append(begin, span < room ? span : room);
            }
            next_ += size_t(stop - begin);
            if (stop == end) continue;    // the line goes on in the next window
            if (*stop == kCtrlZ) return;  // stop == limit < end: the Ctrl-Z
            Take();                       // the CR
            if (Peek(context) == kLineFeed) Take();
            return;
        }
    }

    // Skips `count` lines as `count` TakeLine calls without a line would, with the per-line
    // work cut to counting CRs: a contents block may hold a million lines. The LF behind each
    // CR but the last needs no taking, since the next CR is looked for past it all the same.
    void SkipLines(FileContext& context, int count) {
        while (count > 0) {
            if (next_ == filled_ && !Fill(context)) return;
            const size_t limit = std::min(filled_, ctrlZ_);
            int found = 0;
            const size_t cr = FindNthLineEnd(buffer_.get(), next_, limit, count, &found);
            next_ = cr;
            count -= found;
            if (cr == limit) {
                if (limit < filled_) return;  // a Ctrl-Z ends the text
                continue;                     // the lines go on in the next window
            }
            ++next_;  // the CR
            if (count == 0 && Peek(context) == kLineFeed) Take();
        }
    }

private:
    bool Fill(FileContext& context) {
        if (atPhysicalEnd_) return false;
        base_ += int64_t(filled_);
        next_ = filled_ = 0;
        size_t got = 0;
        // The bytes that came before a failure are kept; the failure stays pending.
        if (!ReadNativeFile(file_, buffer_.get(), kBufferSize, &got)) context.Record(kIoDiskRead);
        if (got == 0) {
            atPhysicalEnd_ = true;
            next_ = filled_ = 0;
            return false;
        }
        next_ = 0;
        filled_ = got;
        ctrlZ_ = FindTextEnd(buffer_.get(), filled_);
        return true;
    }

    NativeFile file_;
    std::unique_ptr<char[]> buffer_;
    size_t next_ = 0;
    size_t filled_ = 0;
    size_t ctrlZ_ = 0;  // index of the window's first Ctrl-Z, filled_ when it has none
    int64_t base_ = 0;  // file offset of buffer_[0]
    bool atPhysicalEnd_ = false;
};

TextFile::TextFile(FileContext& context) : context_(&context) {}

TextFile::~TextFile() = default;

void TextFile::Assign(std::string path) { path_ = std::move(path); }

void TextFile::Reset() {
    impl_.reset();
    const NativeFile file = OpenNativeFile(path_, FileAccess::kRead);
    if (file == kNoFile) {
        context_->Record(LastIoCode());
        return;
    }
    impl_ = std::make_unique<Impl>(file);
}

void TextFile::Close() {
    if (!impl_) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    bool closed = impl_->Close();
    impl_.reset();
    if (!closed) context_->Record(kIoDiskRead);
}

bool TextFile::IsOpen() const { return impl_ != nullptr; }

bool TextFile::ErrorPending() const { return context_->HasPending(); }

int64_t TextFile::Position() const { return impl_ ? impl_->Position() : -1; }

void TextFile::Seek(int64_t offset) {
    if (!impl_) {
        context_->Record(kIoFileNotOpen);
        return;
    }
    if (offset < 0 || !impl_->Seek(offset)) context_->Record(kIoDiskRead);
}

// While an error is pending every read does nothing; a read from a file that is not open
// records kIoFileNotOpen and does nothing either.
bool TextFile::ReadsBlocked() {
    if (context_->HasPending()) return true;
    if (!impl_) {
        context_->Record(kIoFileNotOpen);
        return true;
    }
    return false;
}

bool TextFile::Eof() {
    if (ReadsBlocked()) return true;
    return impl_->Peek(*context_) < 0;
}

std::string TextFile::ReadLine(size_t keep) {
    std::string line;
    if (ReadsBlocked()) return line;
    if (!utf8Lines_) {
        impl_->TakeLine(*context_, &line, keep);
        return line;
    }
    // `keep` characters take at most four bytes each.
    impl_->TakeLine(*context_, &line, keep > SIZE_MAX / 4 ? SIZE_MAX : keep * 4);
    line.resize(Utf8PrefixLength(line, keep));
    return line;
}

bool TextFile::TakePrefix(std::string_view prefix) {
    if (ReadsBlocked()) return false;
    const int64_t start = impl_->Position();
    for (char expected : prefix) {
        if (impl_->Peek(*context_) != static_cast<unsigned char>(expected)) {
            Seek(start);
            return false;
        }
        impl_->Take();
    }
    return true;
}

void TextFile::SkipLine() {
    if (ReadsBlocked()) return;
    impl_->TakeLine(*context_, nullptr, 0);
}

void TextFile::SkipLines(int count) {
    if (ReadsBlocked()) return;
    impl_->SkipLines(*context_, count);
}

int32_t TextFile::ReadNumberLine() {
    if (ReadsBlocked()) return 0;
    int c = impl_->Peek(*context_);
    while (c >= 0 && c <= ' ') {  // blanks, tabs, line ends and other control characters
        impl_->Take();
        c = impl_->Peek(*context_);
    }
    if (c < 0) return 0;  // the text ended before any token: 0 without error

    std::string token;
    while (c > ' ' && token.size() < kNumberTokenMax) {
        token.push_back(char(c));
        impl_->Take();
        c = impl_->Peek(*context_);
    }
    std::optional<int32_t> value = ParseInteger(token);
    if (!value) {
        // The pending error blocks the skip below too, so once it is fetched reading goes on
        // right behind the token.
        context_->Record(kIoInvalidNumber);
        return 0;
    }
    impl_->TakeLine(*context_, nullptr, 0);
    return *value;
}

}  // namespace quire

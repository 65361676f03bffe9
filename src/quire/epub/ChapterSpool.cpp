#include "quire/epub/ChapterSpool.h"

#include <cstring>

#include "container/BookSession.h"

namespace quire {

namespace {

// An entry on disk: the title, then the text's range, then the picture's and the sound's name
// and range. A string is its 32-bit length and its bytes; numbers are in the machine's own
// byte order (the spool never leaves the process).
void PutNumber(std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutString(std::string& out, const std::string& text) {
    PutNumber(out, uint32_t(text.size()));
    out += text;
}

void PutRange(std::string& out, const ItemRange& range) {
    PutNumber(out, uint32_t(range.start));
    PutNumber(out, uint32_t(range.end));
}

bool TakeNumber(std::string_view bytes, size_t* at, uint32_t* value) {
    if (bytes.size() - *at < sizeof *value) return false;
    std::memcpy(value, bytes.data() + *at, sizeof *value);
    *at += sizeof *value;
    return true;
}

bool TakeString(std::string_view bytes, size_t* at, std::string* text) {
    uint32_t length = 0;
    if (!TakeNumber(bytes, at, &length) || bytes.size() - *at < length) return false;
    text->assign(bytes.substr(*at, length));
    *at += length;
    return true;
}

bool TakeRange(std::string_view bytes, size_t* at, ItemRange* range) {
    uint32_t start = 0, end = 0;
    if (!TakeNumber(bytes, at, &start) || !TakeNumber(bytes, at, &end)) return false;
    *range = ItemRange{int32_t(start), int32_t(end)};
    return true;
}

// One whole entry from bytes at *at, moving *at past it; false, *at unchanged, when bytes end
// inside it.
bool TakeEntry(std::string_view bytes, size_t* at, std::string* title, ChapterRecord* record) {
    size_t next = *at;
    if (!TakeString(bytes, &next, title) || !TakeRange(bytes, &next, &record->text) ||
        !TakeString(bytes, &next, &record->picture.name) ||
        !TakeRange(bytes, &next, &record->picture.range) ||
        !TakeString(bytes, &next, &record->sound.name) ||
        !TakeRange(bytes, &next, &record->sound.range)) {
        return false;
    }
    *at = next;
    return true;
}

}  // namespace

Status ChapterSpool::Fill(BookSession& book, const std::string& besidePath) {
    if (Status s = spool_.OpenBeside(besidePath); !s.ok()) return s;
    Status failure;
    std::string entry;
    count_ = book.WalkChapters([&](int, const std::string& title, const ChapterRecord& record) {
        entry.clear();
        PutString(entry, title);
        PutRange(entry, record.text);
        PutString(entry, record.picture.name);
        PutRange(entry, record.picture.range);
        PutString(entry, record.sound.name);
        PutRange(entry, record.sound.range);
        failure = spool_.Append(entry);
        return failure.ok();
    });
    return failure;
}

Status ChapterSpool::ForEach(const Visitor& visit) {
    std::string pending;
    std::string title;
    ChapterRecord record;
    int index = 0;
    return spool_.CopyInto([&](const char* bytes, size_t count) {
        pending.append(bytes, count);
        size_t at = 0;
        while (TakeEntry(pending, &at, &title, &record)) {
            if (Status s = visit(index++, title, record); !s.ok()) return s;
        }
        pending.erase(0, at);
        return Status::Ok();
    });
}

}  // namespace quire

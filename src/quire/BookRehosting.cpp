/*
 * Rewrites an existing book for another reader. It checks the old book's contents, copies its
 * settings, chapters and item locations into a BookSource, and writes that with WriteBook. Item
 * bytes are not read here: each present item is given as a path, offset and length inside the old
 * book.
 */
#include "quire/BookRehosting.h"

#include "container/BookHeader.h"
#include "container/BookWriter.h"
#include "quire/BookUnpacking.h"
#include "quire/ContentsCheck.h"
#include "runtime/ShortString.h"

namespace quire {

namespace {

// An absent item gives the default source. Example: range 100 to 250 gives offset 100 and length
// 150, with the subtraction done in int64_t.
BookItemSource FromOldBook(const std::string& oldPath, const CheckedItem& item) {
    BookItemSource source;
    if (!item.present()) return source;  // absent: written as "[none]"
    source.name = item.name;
    source.filePath = oldPath;
    source.fileOffset = item.range.start;
    source.fileLength = int64_t(item.range.end) - item.range.start;
    return source;
}

}  // namespace

Status RehostBook(const std::string& oldPath, const std::string& readerPath,
                  const std::string& newPath) {
    CheckedContents old;
    if (Status s = CheckContents(oldPath, &old); !s.ok()) return s;
    // Blocking problems leave the items unclear, so nothing is written.
    if (old.HasBlockingProblem()) return Status::Corrupt(BlockingProblemsMessage(oldPath, old));

    BookSource book;
    book.title = old.title;
    book.subtitle = old.subtitle;
    book.windowColour = old.windowColour;
    book.textColour = old.textColour;
    book.background = FromOldBook(oldPath, old.background);
    book.music = FromOldBook(oldPath, old.music);
    // Each option line is read as on or off by IsOptionOn after CutTo.
    book.allowCopy = IsOptionOn(CutTo(old.optionLines[0]));
    book.allowPrint = IsOptionOn(CutTo(old.optionLines[1]));
    book.showInstruction = IsOptionOn(CutTo(old.optionLines[2]));
    for (const CheckedChapter& chapter : old.chapters) {
        BookChapterSource out;
        out.title = chapter.title;
        out.sourcePath = chapter.source;
        // A chapter text has no item of its own, so one is built from its range with a placeholder
        // name to reuse FromOldBook.
        out.text = FromOldBook(oldPath, CheckedItem{".", chapter.text, chapter.line});
        out.text.name.clear();  // a text has no name line
        out.picture = FromOldBook(oldPath, chapter.picture);
        out.sound = FromOldBook(oldPath, chapter.sound);
        book.chapters.push_back(std::move(out));
    }
    // Errors from WriteBook are wrapped so the message names the new file.
    if (Status s = WriteBook(readerPath, book, newPath); !s.ok()) {
        return Status::IoError("cannot write " + newPath + ": " + s.message());
    }
    return Status::Ok();
}

}  // namespace quire

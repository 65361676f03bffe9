// Find in the open chapter: Tmain::findbuttonClick and FindDialogFind, which step through the
// chapter with ChapterFind.
#include <QFile>
#include <QGuiApplication>
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"

#include "platform/FindDialog.h"
#include "reader/Announcer.h"
#include "reader/BookText.h"
#include "reader/Tmain.h"
#include "reader/WaitCursor.h"
#include "runtime/CodePage.h"
#include "runtime/ShortString.h"
#include "tools/ChapterFind.h"

namespace quire {
namespace {

// The find text as the book's bytes, cut to a short string: UTF-8 in a Unicode book; in a
// Windows-1252 book its bytes, and a text holding a character Windows-1252 has no form for can
// match nothing: no bytes.
std::optional<std::string> ToBookBytes(const QString& text) {
    if (ShownBookEncoding() == BookEncoding::kUnicode) return CutToCharacters(text.toStdString());
    std::string bytes;
    for (char32_t codePoint : text.toUcs4()) {
        const auto byte = UnicodeToWindows1252(codePoint);
        if (!byte) return std::nullopt;
        bytes.push_back(char(*byte));
    }
    return CutTo(bytes);
}

}  // namespace

void Tmain::findbuttonClick() { FindDialog->Execute(); }

void Tmain::FindNext() {
    // The text last typed into the dialog, whether or not the dialog is still open.
    if (!FindDialog->findText().isEmpty()) FindDialogFind();
}

void Tmain::FindDialogFind() {
    // The dialog may stay open over the menu; with no chapter shown there is nothing to find.
    if (!chapterView()->isVisible()) return;
    const auto findText = ToBookBytes(FindDialog->findText());
    if (findText && findText->empty()) return;
    if (!findText) {
        AnnounceNotFound();
        return;
    }

    if (paged_) {
        // The pager's range of the book is read where it lies, a window at a time: copying out
        // a chapter of a GiB for every step would take longer than the search, and holding it
        // (or its mapped pages) would make the reader's memory follow the chapter's size.
        const PagedChapter& shown = pager->chapter();
        WaitCursor hourglass;
        const auto read = [&shown](int64_t offset, int64_t length, std::string* into) {
            return shown.ReadInto(offset, length, into);
        };
        if (const std::optional<int64_t> hit = find_.FindNext(shown.size(), read, *findText))
            SelectFound(*hit, find_.hitLength());
        else
            AnnounceNotFound();
        return;
    }
    const WorkFile chapter = session_.ExtractChapterText(shownChapterRange());
    QFile work(QString::fromStdString(chapter.path()));
    if (!work.open(QIODevice::ReadOnly)) return;  // nothing happens, not even the cursor
    WaitCursor hourglass;
    // The work file is mapped, not read: a chapter may be tens of megabytes.
    const qint64 size = work.size();
    const uchar* mapped = size > 0 ? work.map(0, size) : nullptr;
    const std::string_view text(reinterpret_cast<const char*>(mapped), mapped ? size_t(size) : 0);
    if (const std::optional<int64_t> hit = find_.FindNext(text, *findText))
        SelectFound(*hit, find_.hitLength());
    else
        AnnounceNotFound();
}

// A text not found shows nothing on screen; a screen reader is told, or its user would not
// know the search had run.
void Tmain::AnnounceNotFound() {
    announcer->Announce(QStringLiteral("\"%1\" was not found.").arg(FindDialog->findText()));
}

// Selects the bytes [offset, offset + length) of the open chapter in the text box.
void Tmain::SelectFound(int64_t offset, int64_t length) {
    // The keys the reader types next go to the text, not to the dialog, which stays open.
    activateWindow();
    chapterView()->setFocus();
    if (paged_)
        pager->SelectBytes(offset, length);
    else
        textbox->SelectBytes(offset, length);
}

}  // namespace quire

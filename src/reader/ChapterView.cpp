// The chapter view and the return to the menu: Tmain::chaptersClick and okbuttonClick.
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include "reader/ChapterList.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"

#include "container/ChapterRecord.h"
#include "container/ItemName.h"
#include "container/LineEndCounter.h"
#include "platform/FindDialog.h"
#include "platform/pictures/PictureLoader.h"
#include "reader/BookText.h"
#include "reader/CaptionLabel.h"
#include "reader/ErrorBox.h"
#include "reader/ItemErrors.h"
#include "reader/PictureBox.h"
#include "reader/Tmain.h"
#include "reader/WaitCursor.h"
#include "tools/ScreenGeometry.h"

namespace quire {
namespace {

void Place(QWidget* widget, const Rect& rect) {
    widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

}  // namespace

void Tmain::chaptersClick() {
    FindDialog->CloseDialog();
    find_.Restart();
    const int index = chapters->currentRow();
    // With nothing selected there is no chapter to open: the menu stays as it is.
    if (index < 0) return;
    WaitCursor hourglass;

    const ChapterRecord record = session_.ReadRecord(index);
    // Read before anything changes: a chapter that cannot be shown whole leaves the menu as it
    // was and says why in the error box.
    std::string bytes;
    const bool paged = ReadChapter(record, &bytes);
    Image->hide();
    bevel->hide();
    title->hide();
    subtitle->hide();
    instruct->hide();
    // The box takes its place and size before it takes the text: a text box that is resized
    // gives every line of its text a layout object of a few hundred bytes, which for a
    // chapter of short lines costs more than the text itself.
    textbox->clear();
    if (!paged) pager->Clear();
    paged_ = paged;
    chapters->hide();
    ShowChapterState(record.picture.present());
    ShowChapterText(record, std::move(bytes));
    PlayChapterSound(record.sound);
    if (record.picture.present()) ShowChapterPicture(record);
}

bool Tmain::ReadChapter(const ChapterRecord& record, std::string* bytes) {
    const int64_t length = session_.HeldBytes(record.text);
    if (const std::string tooLarge = ChapterTooLargeReason(length); !tooLarge.empty())
        throw ToolkitError("This chapter is too large to show: " + tooLarge + ".");
    // Part of a chapter is never shown as if it were the whole of it.
    // A damaged range shows what it holds, as it always has; a work file that could not be
    // written whole is never shown as if it were the chapter.
    if (length <= ChapterPager::kLargestBoxChapter) {
        if (const Status read = session_.ReadChapterText(record.text, bytes);
            read.code() == Status::kIoError)
            throw ToolkitError(ChapterNotWholeError(record.title).toStdString());
        LineEndCounter lines;
        lines.Count(bytes->data(), bytes->size());
        if (lines.LineOf('\0') - 1 <= ChapterPager::kMostBoxLines) return false;
        std::string().swap(*bytes);
    }
    // The pager reads the chapter's range of the book file itself, as it shows it: copying out
    // a chapter of a GiB to a work file first would take seconds, and is the one cost that
    // would follow the chapter's size. The book is only read, and the range is cut at the
    // file's end as an extraction would cut it.
    if (!pager->ShowChapter(session_.path(), record.text.start, length, ShownBookEncoding()))
        throw ToolkitError(ChapterNotWholeError(record.title).toStdString());
    return true;
}

QWidget* Tmain::chapterView() const {
    if (paged_) return pager;
    return textbox;
}

void Tmain::ShowChapterText(const ChapterRecord& record, std::string bytes) {
    ChapterStart = record.text.start;
    ChapterEnd = record.text.end;
    const QString chapterTitle = BookText(record.title);
    SetCaption(chapterTitle);
    textbox->setAccessibleDescription(chapterTitle);
    pager->setAccessibleDescription(chapterTitle);
    Image->setAccessibleName(QStringLiteral("Picture for chapter ") + chapterTitle);
    if (!paged_) textbox->ShowChapter(std::move(bytes));
}

void Tmain::ShowChapterState(bool withPicture) {
    if (withPicture)
        backimage->hide();
    else if (HasBackground)
        backimage->show();
    QWidget* view = chapterView();
    (paged_ ? static_cast<QWidget*>(textbox) : pager)->hide();
    Place(view, TextBoxRect(withPicture));
    view->show();
    view->setFocus();
    okbutton->show();
    printbutton->show();
    findbutton->show();
    clipbutton->show();
}

void Tmain::ShowChapterPicture(const ChapterRecord& record) {
    const ItemEntry& picture = record.picture;
    WorkFile work = session_.ExtractChapterPicture(picture);
    PictureLoadResult loaded = LoadPicture(work.path());
    const std::optional<int> imageWidth =
        loaded.ok() ? ChapterPictureWidth(loaded.picture.width(), loaded.picture.height())
                    : std::nullopt;
    if (!imageWidth) {
        // A picture that cannot be shown leaves the text with the whole view, as a chapter
        // without a picture has it; a refused file is reported like any toolkit error.
        work.Delete();
        ShowChapterState(false);
        if (!loaded.ok())
            throw ToolkitError(
                ChapterPictureError(picture.name, record.title, loaded.reason).toStdString());
        return;
    }
    Image->setPicture(std::move(loaded.picture));
    const PictureFrame frame = ChapterPictureFrame(*imageWidth);
    Place(Image, frame.image);
    Place(bevel, frame.bevel);
    bevel->show();
    if (!IsMetafileName(picture.name)) {
        const Picture& shown = Image->picture();
        FitBitmap(0, 0, shown.width(), shown.height(), *imageWidth, kPictureHeight, false);
    }
    Image->show();
}

void Tmain::okbuttonClick() {
    textbox->hide();
    pager->hide();
    pager->Clear();
    paged_ = false;
    okbutton->hide();
    printbutton->hide();
    findbutton->hide();
    clipbutton->hide();
    if (HasBackground) backimage->show();
    chapters->show();
    if (ShowInstruction) instruct->show();
    Image->hide();
    bevel->hide();
    ShowTitles();
    // The focus was on a button that is hidden now; the list is where the reader goes on.
    chapters->setFocus();
}

}  // namespace quire

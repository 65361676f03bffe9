// The chapter view and the return to the menu: Tmain::chaptersClick and okbuttonClick.
#include <algorithm>

#include "container/ItemName.h"
#include "container/LineEndCounter.h"
#include "container/ShownChapterSize.h"
#include "reader-windows/AccessibleName.h"
#include "reader-windows/BookText.h"
#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"

namespace quire {
namespace {

// The hourglass while a handler works, the arrow again on every way out.
class WaitCursor {
public:
    WaitCursor() : before_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(before_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR before_;
};

}  // namespace

void Tmain::SetCaption(const std::string& bookBytes) {
    ::SetWindowTextW(window_, BookText(bookBytes).c_str());
}

void Tmain::chaptersClick() {
    CloseFindDialog();
    find_.Restart();
    const int index = int(::SendMessageW(chapters, LB_GETCURSEL, 0, 0));
    // With nothing selected there is no chapter to open: the menu stays as it is.
    if (index < 0) return;
    WaitCursor hourglass;

    const ChapterRecord record = session_.ReadRecord(index);
    // Read before anything changes: a chapter that cannot be shown whole leaves the menu as it
    // was and says why.
    const int64_t length = session_.HeldBytes(record.text);
    if (const std::string tooLarge = ChapterTooLargeReason(length, kLargestWindowsShownChapter);
        !tooLarge.empty()) {
        ShowErrorBox("This chapter cannot be shown: " + tooLarge + ".");
        return;
    }
    // A small chapter is read and shown whole; one of many bytes or lines is paged, read from
    // the book file as it is shown (copying out a chapter of a GiB first would take seconds).
    std::string bytes;
    bool paged = length > ChapterTextView::kLargestWholeChapter;
    if (!paged) {
        if (session_.ReadChapterText(record.text, &bytes).code() == Status::kIoError) {
            ShowErrorBox("The chapter \"" + BookTextUtf8(record.title) +
                         "\" could not be copied out whole: is the disk full?");
            return;
        }
        LineEndCounter lines;
        lines.Count(bytes.data(), bytes.size());
        paged = lines.LineOf('\0') - 1 > ChapterTextView::kMostWholeLines;
        if (paged) std::string().swap(bytes);
    }
    imageShown_ = false;
    titlesShown_ = false;
    instructShown_ = false;
    ChapterStart = record.text.start;
    ChapterEnd = record.text.end;
    SetCaption(record.title);
    NameForScreenReaders(textbox->hwnd(), L"Chapter text", BookText(record.title).c_str());
    imageName_ = L"Picture for chapter " + BookText(record.title);
    ::ShowWindow(chapters, SW_HIDE);
    ShowChapterState(record.picture.present());
    textbox->SetUnicode(shownBookEncoding == BookEncoding::kUnicode);
    if (!paged) {
        textbox->SetText(bytes);
    } else if (!textbox->ShowPaged(session_.path(), record.text.start, length)) {
        okbuttonClick();
        ShowErrorBox("The chapter \"" + BookTextUtf8(record.title) + "\" could not be read.");
        return;
    }
    PlayChapterSound(record.sound);
    if (record.picture.present()) ShowChapterPicture(record);
    Invalidate();
}

void Tmain::ShowChapterState(bool withPicture) {
    if (withPicture)
        backimageShown_ = false;
    else
        backimageShown_ = HasBackground;
    textRect_ = TextBoxRect(withPicture);
    Place(textbox->hwnd(), textRect_);
    ::ShowWindow(textbox->hwnd(), SW_SHOW);
    ::SetFocus(textbox->hwnd());
    for (HWND button : {okbutton, printbutton, findbutton, clipbutton})
        ::ShowWindow(button, SW_SHOW);
}

void Tmain::ShowChapterPicture(const ChapterRecord& record) {
    const ItemEntry& picture = record.picture;
    WorkFile work = session_.ExtractChapterPicture(picture);
    const bool loaded = Image.Load(work.path());
    work.Delete();
    const std::optional<int> imageWidth =
        loaded ? ChapterPictureWidth(Image.width(), Image.height()) : std::nullopt;
    if (!imageWidth) {
        // A picture that cannot be shown leaves the text the whole view, as a chapter without
        // a picture has it; a refused file is reported.
        ShowChapterState(false);
        if (!loaded)
            ShowErrorBox("The picture \"" + BookTextUtf8(picture.name) + "\" of the chapter \"" +
                         BookTextUtf8(record.title) + "\" cannot be shown: " + Image.reason() +
                         ".");
        return;
    }
    const PictureFrame frame = ChapterPictureFrame(*imageWidth, kClientWidth);
    imageRect_ = frame.image;
    bevelRect_ = frame.bevel;
    imageShown_ = true;
}

void Tmain::okbuttonClick() {
    for (HWND control : {textbox->hwnd(), okbutton, printbutton, findbutton, clipbutton})
        ::ShowWindow(control, SW_HIDE);
    backimageShown_ = HasBackground;
    ::ShowWindow(chapters, SW_SHOW);
    instructShown_ = ShowInstruction;
    imageShown_ = false;
    ShowTitles();
    // The focus was on a button that is hidden now; the list is where the reader goes on.
    ::SetFocus(chapters);
}

}  // namespace quire

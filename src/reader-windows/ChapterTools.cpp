// The chapter tools and shutdown: Find, Print, To Clipboard, Quit and FormClose, each driving
// the rule of the chapter tools (find stepping, printed lines, the copy rule) on the chapter.
#include <cstring>
#include <functional>
#include <optional>

#include "container/SignalCleanup.h"
#include "reader-windows/BookText.h"
#include "reader-windows/ChapterTextView.h"
#include "reader-windows/PrinterTextDevice.h"
#include "reader-windows/Tmain.h"
#include "runtime/FileSystem.h"
#include "runtime/ShortString.h"
#include "tools/CopyRule.h"
#include "tools/PrintLineBuilder.h"

namespace quire {
namespace {

// The find text as the book's bytes, cut to a short string: UTF-8 in a Unicode book; in a
// Windows-1252 book nothing when it holds a character Windows-1252 has no form for (it can
// match nothing in the book).
std::optional<std::string> ToBookBytes(const wchar_t* text) {
    if (shownBookEncoding == BookEncoding::kUnicode) return CutToCharacters(NarrowPath(text));
    std::string bytes;
    for (; *text; ++text) {
        const auto byte = UnicodeToWindows1252(char32_t(*text));
        if (!byte) return std::nullopt;
        bytes.push_back(char(*byte));
    }
    return CutTo(bytes);
}

// A work file's bytes mapped for reading while this lives (a chapter shown whole is at most a
// few MiB; a paged chapter is read in place a window at a time instead).
class MappedChapter {
public:
    explicit MappedChapter(const std::string& path)
        : file_(OpenNativeFile(path, FileAccess::kRead)) {
        ok_ = file_ != kNoFile && NativeFileSize(file_, &size_);
        if (ok_ && size_ > 0) {
            view_ = MapNativeFile(file_, size_);
            ok_ = view_ != nullptr;
        }
    }
    ~MappedChapter() {
        if (view_) UnmapNativeFile(view_, size_);
        if (file_ != kNoFile) CloseNativeFile(file_);
    }
    MappedChapter(const MappedChapter&) = delete;
    MappedChapter& operator=(const MappedChapter&) = delete;

    bool opened() const { return ok_; }
    std::string_view bytes() const { return view_ ? std::string_view(view_, size_t(size_)) : ""; }

private:
    NativeFile file_ = kNoFile;
    bool ok_ = false;
    const char* view_ = nullptr;
    int64_t size_ = 0;
};

// Reads the paged chapter's range of the book where it lies (ChapterFind's and
// PrintLineBuilder's reader of a text too large to hold whole).
auto ReaderOf(const ChapterUnits& chapter) {
    return [&chapter](int64_t offset, int64_t length, std::string* into) {
        return chapter.ReadInto(offset, length, into);
    };
}

}  // namespace

void Tmain::findbuttonClick() {
    if (findDialog_) {
        ::SetForegroundWindow(findDialog_);
        return;
    }
    findSettings_ = {};
    findSettings_.lStructSize = sizeof findSettings_;
    findSettings_.hwndOwner = window_;
    findSettings_.Flags = FR_DOWN | FR_HIDEMATCHCASE | FR_HIDEWHOLEWORD | FR_HIDEUPDOWN;
    findSettings_.lpstrFindWhat = findText_;
    findSettings_.wFindWhatLen = WORD(std::size(findText_));
    findDialog_ = ::FindTextW(&findSettings_);
}

void Tmain::CloseFindDialog() {
    if (findDialog_) ::DestroyWindow(findDialog_);
    findDialog_ = nullptr;
}

void Tmain::FindDialogFind() {
    // The dialog may stay open over the menu; with no chapter shown there is nothing to find.
    if (!::IsWindowVisible(textbox->hwnd())) return;
    const std::optional<std::string> findText = ToBookBytes(findText_);
    if (!findText || findText->empty()) return;
    if (textbox->paged()) {
        // The paged chapter's range of the book is read where it lies, a window at a time:
        // copying out a chapter of a GiB for every step would take longer than the search, and
        // holding it (or its mapped pages) would make the reader's memory follow its size.
        const ChapterUnits& shown = textbox->pagedChapter();
        FindIn([&] { return find_.FindNext(shown.size(), ReaderOf(shown), *findText); });
        return;
    }
    const WorkFile chapter = session_.ExtractChapterText({ChapterStart, ChapterEnd});
    // The work file is mapped, not read: a chapter may be megabytes.
    const MappedChapter work(chapter.path());
    if (!work.opened()) return;  // nothing happens, not even the cursor
    FindIn([&] { return find_.FindNext(work.bytes(), *findText); });
}

void Tmain::FindIn(const std::function<std::optional<int64_t>()>& search) {
    HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (const std::optional<int64_t> hit = search()) {
        // The keys typed next go to the text, not to the dialog, which stays open.
        ::SetFocus(textbox->hwnd());
        textbox->Select(*hit, find_.hitLength());
    }
    ::SetCursor(before);
}

void Tmain::printbuttonClick() {
    if (!AllowPrint) return;
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    // All pages only: no page range, no selection, no print to file.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                   PD_USEDEVMODECOPIESANDCOLLATE;
    if (!::PrintDlgW(&dialog)) return;
    PrinterTextDevice device(dialog.hDC);
    if (dialog.hDevMode) ::GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) ::GlobalFree(dialog.hDevNames);
    HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (textbox->paged()) {
        // Printed from the book's range where it lies, a chunk at a time, as Find reads it.
        const ChapterUnits& shown = textbox->pagedChapter();
        if (shown.size() > 0)
            PrintText(device, [&shown](PrintLineBuilder& lines) {
                lines.FeedRange(shown.size(), ReaderOf(shown));
            });
    } else if (!textbox->empty()) {
        session_.DiscardPendingError();
        const WorkFile chapter = session_.ExtractChapterText({ChapterStart, ChapterEnd});
        const MappedChapter work(chapter.path());
        if (work.opened())
            PrintText(device, [&work](PrintLineBuilder& lines) { lines.Feed(work.bytes()); });
    }
    ::SetCursor(before);
}

void Tmain::PrintText(PrinterTextDevice& device,
                      const std::function<void(PrintLineBuilder&)>& feed) {
    // The designed font at the printer's resolution, black.
    if (!device.Open(L"System", 13)) return;
    PrintLineBuilder lines([&device](std::string_view line) {
        device.Write(BookText(line));
        device.EndLine();
    });
    lines.SetUtf8(shownBookEncoding == BookEncoding::kUnicode);
    feed(lines);
    lines.Finish();
    device.Close();
}

void Tmain::clipbuttonClick() {
    switch (ChooseCopy(AllowCopy, textbox->hasSelection())) {
        case CopyChoice::kNothing:
            return;
        case CopyChoice::kWholeText:
            textbox->SelectAll();
            [[fallthrough]];
        case CopyChoice::kSelection:
            CopySelection();
    }
}

// Puts exactly the selected characters on the clipboard as Unicode text, line ends as the
// book has them; with nothing selected (the copy key) nothing is copied.
void Tmain::CopySelection() {
    if (!AllowCopy || !textbox->hasSelection()) return;
    if (textbox->paged() && textbox->selectionLength() > kLargestPagedCopy) {
        ShowErrorBox(SelectionTooLargeMessage(textbox->selectionLength()));
        return;
    }
    const std::wstring text = BookText(textbox->selectedBytes());
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return;
    std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(window_)) {
        ::GlobalFree(memory);
        return;
    }
    ::EmptyClipboard();
    if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
    ::CloseClipboard();
}

void Tmain::quitbuttonClick() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

void Tmain::FormClose() {
    if (closed_) return;
    closed_ = true;
    CloseFindDialog();
    // The device lets go of its sound first, so that its work file can go with the rest.
    player.Close();
    session_.Close();
    RemoveDeferredFiles();
    SignalCleanup::RunAll();
}

}  // namespace quire

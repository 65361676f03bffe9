// Opening the book at start-up and laying out the menu: Tmain::FormCreate and its routines.
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "reader-windows/BookText.h"
#include "reader-windows/Tmain.h"
#include "runtime/CodePage.h"
#include "runtime/FileSystem.h"
#include "runtime/ShortString.h"
#include "tools/StartupProblem.h"

namespace quire {
namespace {

// What the start-up box says under its first line, asked of the file itself.
std::string ProblemWith(const std::string& path, bool bareReader) {
    if (bareReader) return StartupProblemText(StartupProblem::kBareReader, {});
    switch (PathKindOf(path)) {
        case PathKind::kMissing:
            return StartupProblemText(StartupProblem::kMissing, path);
        case PathKind::kDirectory:
        case PathKind::kOther:
            return StartupProblemText(StartupProblem::kNotAFile, path);
        case PathKind::kFile:
            break;
    }
    const NativeFile file = OpenNativeFile(path, FileAccess::kRead);
    if (file == kNoFile) {
        std::string reason = LastErrorText();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                                   reason.back() == '.' || reason.back() == ' '))
            reason.pop_back();
        return StartupProblemText(StartupProblem::kUnreadable, path, reason);
    }
    CloseNativeFile(file);
    return StartupProblemText(StartupProblem::kNoBook, path);
}

}  // namespace

void Tmain::FormCreate() {
    find_.Reset();
    PlayerOpen = false;
    if (bareReader_) {
        ShowStartupBox(ProblemWith(session_.path(), true));
        halted_ = true;
        return;
    }
    if (const Status opened = session_.Open(); !opened.ok()) {
        // Not a book: the old box. No room for the contents: said so (a full disk is not the
        // book's fault). Contents that cannot be extracted otherwise: the end, without a word.
        if (!session_.isBook())
            ShowStartupBox(ProblemWith(session_.path(), false));
        else if (session_.workFailed())
            ShowErrorBox(opened.message());
        halted_ = true;
        return;
    }
    shownBookEncoding = session_.encoding();
    find_.SetEncoding(session_.encoding());
    const BookHeader& header = session_.header();
    session_.ReadTitles();
    subtitleCaption_ = BookText(header.subtitle);
    SetBookTitle(header.title);

    session_.ReadColours();
    BackColourName = header.backColourName;
    TextColourName = header.textColourName;
    ApplyColours();

    ShowBackground(session_.ReadBackground());
    if (const WorkFile music = session_.ReadMusic()) SoundStartSequence(music.path());

    session_.ReadOptions();
    AllowCopy = header.allowCopy;
    AllowPrint = header.allowPrint;
    ShowInstruction = header.showInstruction;
    ::EnableWindow(printbutton, AllowPrint);
    ::EnableWindow(clipbutton, AllowCopy);

    session_.ReadChapterList();
    titles_ = session_.TakeChapterTitles();
    ::SendMessageW(chapters, LB_SETCOUNT, WPARAM(titles_.size()), 0);
    LayOutMenu();
    if (HasBackground) backimageShown_ = true;
    instructShown_ = ShowInstruction;
    ::ShowWindow(chapters, SW_SHOW);
    Invalidate();
}

void Tmain::ShowStartupBox(const std::string& problemLine) {
    const std::wstring text = WidePath(std::string(kInvalidBookText) + "\n\n" + problemLine);
    ::MessageBoxW(nullptr, text.c_str(), WidePath(kInvalidBookCaption).c_str(), MB_OK);
}

void Tmain::SetBookTitle(const std::string& bookTitle) {
    titleCaption_ =
        BookText(shownBookEncoding == BookEncoding::kUnicode ? CutToCharacters(bookTitle)
                                                             : CutTo(bookTitle));
    PlaceLabels();
    ShowTitles();
}

void Tmain::ShowTitles() {
    ::SetWindowTextW(window_, titleCaption_.c_str());
    titlesShown_ = true;
    Invalidate();
}

void Tmain::ApplyColours() {
    if (const auto back = LookUpColour(BackColourName)) {
        backColour_ = COLORREF(*back);
        backBrush_ = ::CreateSolidBrush(backColour_);
    }
    textColour_ = COLORREF(LookUpColour(TextColourName).value_or(0x000000));
}

void Tmain::ShowBackground(const WorkFile& background) {
    HasBackground = false;
    if (!background) return;
    if (!backimage.Load(background.path())) {
        // A background the system cannot draw is reported, and the book still opens with its
        // chapter list: one bad picture must not make the whole book unreadable.
        ShowErrorBox("The background picture \"" + BookTextUtf8(session_.header().background.name) +
                     "\" cannot be shown: " + backimage.reason() + ".");
        return;
    }
    HasBackground = true;
    backimageShown_ = true;
}

void Tmain::LayOutMenu() {
    const MenuLayout layout = MenuLayoutFor(int(titles_.size()));
    chaptersTop_ = layout.chaptersTop;
    chaptersHeight_ = layout.chaptersHeight;
    Place(chapters, Rect{88, chaptersTop_, 457, chaptersHeight_});
    PlaceLabels();
}

}  // namespace quire

// Opening the book at start-up and laying out the menu: Tmain::FormCreate and its routines.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include "reader/ChapterList.h"
#include "reader/ChapterTextBox.h"

#include "container/BookHeader.h"
#include "container/BookTrailer.h"
#include "container/ChapterRecord.h"
#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "container/RangeExtraction.h"
#include "platform/BitmapResampling.h"
#include "platform/PictureLoader.h"
#include "reader/BookText.h"
#include "reader/CaptionLabel.h"
#include "reader/ErrorBox.h"
#include "reader/PictureBox.h"
#include "reader/ScreenGeometry.h"
#include "reader/Tmain.h"
#include "runtime/ShortString.h"

namespace quire {
namespace {

QColor ToQColor(uint32_t ref) { return QColor(ColourRed(ref), ColourGreen(ref), ColourBlue(ref)); }

}  // namespace

void Tmain::FormCreate() {
    FindPosition = 0;
    LastFindText.clear();
    PlayerOpen = false;
    CentreOnScreen();

    BookFile.Assign(bookPath_);
    BookFile.Reset(/*readOnly=*/true);
    const auto contents = LocateContents(BookFile);
    if (!contents) {
        ShowInvalidBookMessage();
        halted_ = true;
        return;
    }
    const std::string contentsPath = WorkFilePath("book.$$$");
    if (!Work.path().empty()) {
        ExtractRange(BookFile, int32_t(contents->start), int32_t(contents->end), contentsPath);
    }
    ContentsFile.Assign(contentsPath);
    ContentsFile.Reset();
    if (Files.Fetch() != kIoOk || Work.path().empty()) {
        halted_ = true;
        return;
    }

    BookHeader header;
    header.ReadTitles(ContentsFile);
    subtitle->setCaption(BookText(header.subtitle));
    SetBookTitle(header.title);

    header.ReadColours(ContentsFile);
    BackColourName = header.backColourName;
    TextColourName = header.textColourName;
    ApplyColours();

    header.ReadBackground(ContentsFile);
    ShowBackground(header.background);
    header.ReadMusic(ContentsFile);
    PlayBackgroundMusic(header.music);

    header.ReadOptions(ContentsFile);
    AllowCopy = header.allowCopy;
    AllowPrint = header.allowPrint;
    ShowInstruction = header.showInstruction;
    printbutton->setEnabled(AllowPrint);
    clipbutton->setEnabled(AllowCopy);
    textbox->setCopyAllowed(AllowCopy);

    FillChapterList();
    ContentsFile.Close();
    LayOutMenu();
    if (HasBackground) backimage->show();
    if (ShowInstruction) instruct->show();
    chapters->show();
}

void Tmain::ShowInvalidBookMessage() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("File error"),
                    QStringLiteral("Invalid or incomplete book file.  Program halted."),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("bookerror"));
    box.exec();
}

void Tmain::SetBookTitle(const std::string& bookTitle) {
    title->setCaption(BookText(CutTo(bookTitle)));
    const int outerWidth = frameGeometry().width();
    title->move(CentredLeft(outerWidth, title->width()), kTitleTop);
    subtitle->move(CentredLeft(outerWidth, subtitle->width()), kSubtitleTop);
    ShowTitles();
}

void Tmain::ShowTitles() {
    SetCaption(title->caption());
    title->show();
    subtitle->show();
}

void Tmain::ApplyColours() {
    if (const auto back = LookUpColour(BackColourName)) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, ToQColor(*back));
        setPalette(palette);
        // The list and the text box keep the system's window colours.
        chapters->setPalette(QGuiApplication::palette());
        textbox->setPalette(QGuiApplication::palette());
    }
    const QColor text = ToQColor(LookUpColour(TextColourName).value_or(0x000000));
    title->setTextColour(text);
    instruct->setTextColour(text);
    subtitle->setTextColour(text);
}

void Tmain::ShowBackground(const ItemEntry& background) {
    if (!background.present()) {
        HasBackground = false;
        return;
    }
    const std::string ext = NameExtension(background.name).substr(0, 4);
    const std::string path = WorkFilePath(PictureWorkName(background.name));
    ExtractRange(BookFile, background.range.start, background.range.end, path);
    PictureLoadResult loaded = LoadPicture(path);
    if (!loaded.ok()) {
        // A background the loader refuses is reported, and the book still opens with its
        // chapter list: one bad picture must not make the whole book unreadable.
        HasBackground = false;
        DeleteWorkFile(path);
        ShowErrorBox(this, loaded.error);
        return;
    }
    backimage->setPicture(std::move(loaded.picture));
    if (AsciiUpper(ext) != ".WMF") {
        const Picture& shown = backimage->picture();
        FitBitmap(0, 0, shown.width(), shown.height(), width(), height(), true);
    }
    backimage->show();
    HasBackground = true;
    DeleteWorkFile(path);
}

void Tmain::FitBitmap(int left, int top, int right, int bottom, int targetWidth, int targetHeight,
                      bool background) {
    PictureBox* box = background ? backimage : Image;
    Picture picture = box->picture();
    if (picture.bitmap().isNull()) return;  // no bitmap behind the picture
    try {
        picture.setBitmap(ResampleNearest(picture.bitmap(),
                                          QRect(left, top, right - left, bottom - top), targetWidth,
                                          targetHeight));
        box->setPicture(std::move(picture));
    } catch (const std::exception&) {
        // A bitmap of the target size that cannot be made leaves the old picture.
    }
}

void Tmain::FillChapterList() {
    std::vector<int64_t> recordOffsets;
    chapters->setTitles(ReadChapterTitles(ContentsFile, &recordOffsets));
    // When the list began where a chapter click looks for record 0 (13 lines in, as in every
    // well-formed book), the list's record starts are the click's too: learn them now.
    if (!recordOffsets.empty() && !ContentsFile.ErrorPending()) {
        ContentsFile.Reset();
        ContentsFile.SkipLines(kHeaderLines);
        if (!ContentsFile.ErrorPending() && ContentsFile.Position() == recordOffsets.front())
            RecordIndex.Seed(std::move(recordOffsets));
    }
}

void Tmain::LayOutMenu() {
    const MenuLayout layout = MenuLayoutFor(chapters->count());
    instruct->move(instruct->x(), layout.instructTop);
    chapters->setGeometry(chapters->x(), layout.chaptersTop, chapters->width(),
                          layout.chaptersHeight);
    instruct->move(CentredLeft(width(), instruct->width()), instruct->y());
}

}  // namespace quire

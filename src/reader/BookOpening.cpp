// Opening the book at start-up and laying out the menu: Tmain::FormCreate and its routines.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include "reader/ChapterList.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"

#include "container/ColourNames.h"
#include "container/ItemName.h"
#include "platform/pictures/BitmapResampling.h"
#include "platform/pictures/PictureLoader.h"
#include "reader/BookReadAhead.h"
#include "reader/BookText.h"
#include "reader/CaptionLabel.h"
#include "reader/ErrorBox.h"
#include "reader/ItemErrors.h"
#include "reader/PictureBox.h"
#include "reader/StartupSteps.h"
#include "reader/Tmain.h"
#include "reader/WindowPlacement.h"
#include "runtime/ShortString.h"
#include "tools/ScreenGeometry.h"
#include "tools/StartupProblem.h"

namespace quire {
namespace {

QColor ToQColor(uint32_t ref) { return QColor(ColourRed(ref), ColourGreen(ref), ColourBlue(ref)); }

}  // namespace

void Tmain::FormCreate() {
    find_.Reset();
    PlayerOpen = false;
    CentreOnScreen();

    // The book was read while the components were built (BookReadAhead): the contents work
    // file, the header, the background and the music extracted, the chapter list. Each step
    // below applies its part in start-up's order; an error that escaped a step of the reading
    // escapes here at that step.
    BookReadAhead::Reading book = reading_->Wait();
    book.RethrowAt(BookReadAhead::Step::kOpen);
    if (const Status& opened = book.opened; !opened.ok()) {
        // A file that is not a book is said so; so is a work directory without room for the
        // contents (a full disk is not the book's fault). A book whose contents cannot be
        // extracted otherwise ends the program without a word.
        if (!session_.isBook())
            ShowInvalidBookMessage();
        else if (session_.workFailed())
            ShowErrorBox(this, QString::fromStdString(opened.message()));
        halted_ = true;
        return;
    }
    StartupSteps::Mark("book read");
    SetShownBookEncoding(session_.encoding());
    find_.SetEncoding(session_.encoding());
    const BookHeader& header = session_.header();
    book.RethrowAt(BookReadAhead::Step::kTitles);
    subtitle->setCaption(BookText(header.subtitle));
    SetBookTitle(header.title);

    book.RethrowAt(BookReadAhead::Step::kColours);
    BackColourName = header.backColourName;
    TextColourName = header.textColourName;
    ApplyColours();
    StartupSteps::Mark("titles and colours");

    book.RethrowAt(BookReadAhead::Step::kBackground);
    ShowBackground(std::move(book.background), std::move(book.picture));
    StartupSteps::Mark("background");
    book.RethrowAt(BookReadAhead::Step::kMusic);
    PlayBackgroundMusic(book.music);
    book.music.Delete();
    StartupSteps::Mark("music");

    book.RethrowAt(BookReadAhead::Step::kOptions);
    AllowCopy = header.allowCopy;
    AllowPrint = header.allowPrint;
    ShowInstruction = header.showInstruction;
    printbutton->setEnabled(AllowPrint);
    clipbutton->setEnabled(AllowCopy);
    textbox->setCopyAllowed(AllowCopy);
    pager->setCopyAllowed(AllowCopy);
    StartupSteps::Mark("options");

    book.RethrowAt(BookReadAhead::Step::kList);
    chapters->setTitles(session_.TakeChapterTitles());
    StartupSteps::Mark("list");
    LayOutMenu();
    if (HasBackground) backimage->show();
    if (ShowInstruction) instruct->show();
    chapters->show();
    StartupSteps::Mark("menu laid out");
}

void Tmain::ShowInvalidBookMessage() {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kInvalidBookCaption),
                    QString::fromLatin1(kInvalidBookText), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("bookerror"));
    box.setInformativeText(StartupProblemLine(book_));
    box.exec();
}

void Tmain::SetBookTitle(const std::string& bookTitle) {
    title->setCaption(BookText(ShownBookEncoding() == BookEncoding::kUnicode
                                   ? CutToCharacters(bookTitle)
                                   : CutTo(bookTitle)));
    CentreTitles();
    ShowTitles();
}

void Tmain::CentreTitles() {
    // On the window's outer width, frame included; the frame is known before the window is
    // first shown wherever the window manager answers the request for it.
    const int outerWidth = placement_->OuterWidth();
    title->move(CentredLeft(outerWidth, title->width()), kTitleTop);
    subtitle->move(CentredLeft(outerWidth, subtitle->width()), kSubtitleTop);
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

void Tmain::ShowBackground(WorkFile background, PictureLoadResult loaded) {
    if (!background) {
        HasBackground = false;
        return;
    }
    if (!loaded.ok()) {
        // A background the loader refuses is reported, and the book still opens with its
        // chapter list: one bad picture must not make the whole book unreadable.
        HasBackground = false;
        background.Delete();
        ShowErrorBox(this,
                     BackgroundPictureError(session_.header().background.name, loaded.reason));
        return;
    }
    backimage->setPicture(std::move(loaded.picture));
    if (!IsMetafileName(session_.header().background.name)) {
        const Picture& shown = backimage->picture();
        FitBitmap(0, 0, shown.width(), shown.height(), kClientWidth, kClientHeight, true);
    }
    backimage->show();
    HasBackground = true;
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

void Tmain::LayOutMenu() {
    const MenuLayout layout = MenuLayoutFor(chapters->count());
    instruct->move(instruct->x(), layout.instructTop);
    chapters->setGeometry(chapters->x(), layout.chaptersTop, chapters->width(),
                          layout.chaptersHeight);
    instruct->move(CentredLeft(kClientWidth, instruct->width()), instruct->y());
}

}  // namespace quire

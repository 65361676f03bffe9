#include "reader/Tmain.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <exception>
#include <functional>

#include "platform/FindDialog.h"
#include "platform/X11Session.h"
#include "platform/sound/MediaPlayer.h"
#include "reader/Announcer.h"
#include "reader/AutoScroller.h"
#include "reader/BookIcon.h"
#include "reader/BookReadAhead.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterTextBox.h"
#include "reader/ErrorBox.h"
#include "reader/FocusStyle.h"
#include "reader/PictureBox.h"
#include "reader/PrintJobGuard.h"
#include "reader/StartupSteps.h"
#include "reader/WindowAccessibility.h"
#include "reader/WindowCaption.h"
#include "reader/WindowFonts.h"
#include "reader/WindowPlacement.h"
#include "tools/ReadingComfort.h"
#include "tools/ScreenGeometry.h"

namespace quire {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setGeometry(left, 392, 105, 25);
    button->setStyle(FocusStyle::Shared());
    // Enter presses the button that has the focus; no button is the default one.
    button->setAutoDefault(true);
    button->hide();
    return button;
}

}  // namespace

Tmain::Tmain(const std::string& bookPath, QWidget* parent)
    : Tmain(StartupBook{bookPath, bookPath, false}, parent) {}

Tmain::Tmain(StartupBook book, QWidget* parent)
    : Tmain(book, std::make_unique<BookReadAhead>(book.path), parent) {}

Tmain::Tmain(StartupBook book, std::unique_ptr<BookReadAhead> reading, QWidget* parent)
    : QWidget(parent),
      reading_(std::move(reading)),
      session_(reading_->session()),
      book_(std::move(book)) {
    setObjectName(QStringLiteral("main"));
    InstallWindowAccessibility();
    CreateComponents();
    SetTabOrder();
    BindKeys();
    StartupSteps::Mark("components");
    Guarded([this] { FormCreate(); });
}

Tmain::~Tmain() = default;

void Tmain::CreateComponents() {
    // A fixed dialog frame with the system menu only: no resizing, minimising or maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFonts::Window());
    setWindowIcon(BookIcon::Get());
    // The window's colour as designed is the system's window colour, the one the list box and
    // the text box keep (Qt's own window colour is the grey of dialogs).
    QPalette designed = palette();
    designed.setColor(QPalette::Window, designed.color(QPalette::Base));
    setPalette(designed);
    setAutoFillBackground(true);
    move(113, 105);
    placement_ = new WindowPlacement(this);
    // A frame learnt only after showing moves the titles once; one known before does not.
    connect(placement_, &WindowPlacement::frameKnown, this, [this] { CentreTitles(); });

    // Windowless components first, in their stacking order; the windowed ones lie above.
    Image = new PictureBox(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAccessibleName(QStringLiteral("Chapter picture"));
    Image->setGeometry(256, 56, 145, 150);
    Image->hide();

    bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bevel"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    bevel->setGeometry(224, 32, 33, 33);
    MarkAsDecoration(bevel);
    bevel->hide();

    backimage = new PictureBox(this);
    backimage->setObjectName(QStringLiteral("backimage"));
    backimage->setAccessibleName(QStringLiteral("Background picture"));
    backimage->setGeometry(0, 0, kClientWidth, kClientHeight);
    backimage->hide();

    subtitle = new CaptionLabel(this);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setFont(WindowFonts::Subtitle());
    subtitle->setCaption(QStringLiteral("A"));
    subtitle->move(320, 48);
    subtitle->hide();

    title = new CaptionLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(WindowFonts::Title());
    title->setCaption(QStringLiteral("A"));
    title->move(312, 8);
    title->hide();

    instruct = new CaptionLabel(this);
    instruct->setObjectName(QStringLiteral("instruct"));
    instruct->setCaption(QStringLiteral("Click on any chapter."));
    instruct->move(40, 56);
    instruct->hide();

    player = std::make_unique<MediaPlayer>();

    clipbutton = MakeButton(this, "clipbutton", QStringLiteral("To Clipboard"), 263);
    quitbutton = MakeButton(this, "quitbutton", QStringLiteral("Quit"), 487);
    quitbutton->show();
    findbutton = MakeButton(this, "findbutton", QStringLiteral("Find"), 151);

    textbox = new ChapterTextBox(this);
    textbox->setObjectName(QStringLiteral("textbox"));
    textbox->setAccessibleName(QStringLiteral("Chapter text"));
    textbox->setReadOnly(true);
    textbox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textbox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textbox->setTabChangesFocus(true);
    textbox->setFont(WindowFonts::TextBox());
    textbox->setGeometry(32, 104, 553, 281);
    textbox->hide();

    pager = new ChapterPager(this);
    pager->setObjectName(QStringLiteral("pager"));
    pager->setAccessibleName(QStringLiteral("Chapter text"));
    pager->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pager->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pager->setFont(WindowFonts::TextBox());
    pager->setGeometry(32, 104, 553, 281);
    pager->hide();

    okbutton = MakeButton(this, "okbutton", QStringLiteral("Return To Menu"), 39);
    printbutton = MakeButton(this, "printbutton", QStringLiteral("Print"), 375);

    chapters = new ChapterList(this);
    chapters->setObjectName(QStringLiteral("chapters"));
    chapters->setAccessibleName(QStringLiteral("Chapters"));
    chapters->setFont(WindowFonts::ChapterList());
    chapters->setStyle(FocusStyle::Shared());
    chapters->setGeometry(88, 104, 457, 153);
    chapters->hide();

    announcer = new Announcer(this);
    announcer->setObjectName(QStringLiteral("announcer"));

    scroller = new AutoScroller(this);
    scroller->setObjectName(QStringLiteral("scroller"));

    FindDialog = new quire::FindDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));

    // Every handler runs guarded: an error that escapes it is shown in the error box.
    const auto bind = [this](auto* sender, auto signal, void (Tmain::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(quitbutton, &QPushButton::clicked, &Tmain::quitbuttonClick);
    bind(okbutton, &QPushButton::clicked, &Tmain::okbuttonClick);
    bind(findbutton, &QPushButton::clicked, &Tmain::findbuttonClick);
    bind(printbutton, &QPushButton::clicked, &Tmain::printbuttonClick);
    bind(clipbutton, &QPushButton::clicked, &Tmain::clipbuttonClick);
    bind(FindDialog, &FindDialog::find, &Tmain::FindDialogFind);
    // The list reports a click whenever its selection changes, by mouse or keyboard, and on a
    // click on the entry already selected. A mouse press that changes the selection opens the
    // chapter at once; the click that follows finds the list hidden and does nothing.
    connect(chapters, &ChapterList::selectionChangedByUser, this, [this] {
        if (chapters->currentRow() >= 0 && chapters->isVisible())
            Guarded([this] { chaptersClick(); });
    });
    // A chapter the view refused leaves the list shown: the release of the press that chose
    // it is not a second click.
    connect(chapters, &ChapterList::clicked, this, [this] {
        if (chapters->isVisible() && !chapters->lastPressChangedSelection())
            Guarded([this] { chaptersClick(); });
    });
}

void Tmain::SetTabOrder() {
    // Tab order as designed: clipbutton, quitbutton, (player), findbutton, textbox, okbutton,
    // printbutton, chapters. Hidden or disabled components are passed over.
    QWidget* order[] = {clipbutton, quitbutton, findbutton,  textbox,
                        pager,      okbutton,   printbutton, chapters};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    for (QWidget* w : {static_cast<QWidget*>(Image), static_cast<QWidget*>(backimage),
                       static_cast<QWidget*>(bevel), static_cast<QWidget*>(title),
                       static_cast<QWidget*>(subtitle), static_cast<QWidget*>(instruct)})
        w->setFocusPolicy(Qt::NoFocus);
    // At the first activation the first component in tab order that can take the focus gets
    // it: the quit button, the clipboard button being hidden.
    quitbutton->setFocus();
}

bool Tmain::soundPlaying() const { return player->isPlaying(); }

QPrinter& Tmain::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void Tmain::BindKeys() {
    const auto bind = [this](QKeySequence keys, QPushButton* button, void (Tmain::*action)()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, button, action] {
            if (button->isVisible() && button->isEnabled())
                Guarded([this, action] { (this->*action)(); });
        });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), findbutton, &Tmain::findbuttonClick);
    bind(QKeySequence(Qt::Key_F3), findbutton, &Tmain::FindNext);
    bind(QKeySequence(Qt::CTRL | Qt::Key_P), printbutton, &Tmain::printbuttonClick);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Q), quitbutton, &Tmain::quitbuttonClick);
    bind(QKeySequence(Qt::CTRL | Qt::Key_C), clipbutton, &Tmain::CopySelection);

    // Reading keys, all in the chapter view only (where Return To Menu is shown). Escape is
    // not among them: the text box keeps it, and on a button it quits.
    const auto bindInChapter = [this](QKeySequence keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (okbutton->isVisible()) Guarded(action);
        });
    };
    bindInChapter(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { okbuttonClick(); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { StepChapter(1); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { StepChapter(-1); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { StepTextSize(1); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { StepTextSize(1); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { StepTextSize(-1); });
    bindInChapter(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { SetTextSize(kDesignedTextSize); });
    connect(textbox, &ChapterTextBox::textSizeStepped, this,
            [this](int steps) { StepTextSize(steps); });
    connect(pager, &ChapterPager::textSizeStepped, this,
            [this](int steps) { StepTextSize(steps); });
    connect(pager, &ChapterPager::copyRequested, this,
            [this] { Guarded([this] { CopySelection(); }); });
}

void Tmain::StepChapter(int step) {
    // As a click on that entry of the list would: the list is hidden, so it reports nothing.
    const int row = AdjacentChapter(chapters->currentRow(), step, chapters->count());
    if (row < 0) return;
    const int shown = chapters->currentRow();
    chapters->setCurrentRow(row);
    try {
        chaptersClick();
    } catch (...) {
        // A chapter the view refuses leaves the one shown, and the list's choice with it.
        chapters->setCurrentRow(shown);
        throw;
    }
}

void Tmain::StepTextSize(int steps) {
    SetTextSize(SteppedTextSize(textbox->font().pixelSize(), steps));
}

void Tmain::SetTextSize(int pixels) {
    QFont font = textbox->font();
    font.setPixelSize(pixels);
    textbox->setFont(font);
    pager->setFont(font);
}

void Tmain::CentreOnScreen() { placement_->Place(); }

void Tmain::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(WindowTitleFor(caption));
    if (caption.isEmpty() && testAttribute(Qt::WA_WState_Created))
        X11Session::ClearCaption(winId());
}

bool Tmain::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A new native window starts with the caption Qt gives it; an empty one is ours to write.
    if ((event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) &&
        caption_.isEmpty())
        X11Session::ClearCaption(winId());
    return handled;
}

template <typename Handler>
void Tmain::Guarded(Handler handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(this, QString::fromUtf8(error.what()));
    }
}

void Tmain::keyPressEvent(QKeyEvent* event) {
    // Escape presses the quit button (the cancel button) unless the multi-line text box has
    // the focus (or the pager): it keeps Escape for itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        focusWidget() != textbox && focusWidget() != pager) {
        quitbutton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tmain::closeEvent(QCloseEvent* event) {
    // The window refuses every request while a print job runs, closing included.
    if (PrintJobGuard::printing()) {
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        Guarded([this] { FormClose(); });
    }
    event->accept();
}

}  // namespace quire

#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "container/BookSession.h"
#include "container/ShownChapterSize.h"
#include "platform/pictures/PictureLoader.h"
#include "reader/ChapterTextBox.h"
#include "reader/StartupBook.h"
#include "tools/ChapterFind.h"

class QFrame;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace quire {

class Announcer;
class ChapterPager;
class AutoScroller;
class BookReadAhead;
class CaptionLabel;
class ChapterList;
class FindDialog;
class MediaPlayer;
class PictureBox;
class WindowPlacement;
struct ItemEntry;

// The one window of the reader. It opens the book carried by its own program file in
// FormCreate and then does all its work in the event handlers below, each of which hands the
// reading to the book session and the rest to plain functions. Components are owned by the
// window (Qt parent) for its whole life; their object names are the window's design names, by
// which tests and accessibility tools find them.
class Tmain : public QWidget {
    Q_OBJECT
public:
    // book: the file that carries the book, the running program's own file in normal use. The
    // window starts reading it at once, while it builds its components.
    explicit Tmain(StartupBook book, QWidget* parent = nullptr);
    // The same with the reading of book.path already started (RunReader starts it before the
    // toolkit when the program carries its book).
    Tmain(StartupBook book, std::unique_ptr<BookReadAhead> reading, QWidget* parent = nullptr);
    // A book file known by its path.
    explicit Tmain(const std::string& bookPath, QWidget* parent = nullptr);
    ~Tmain() override;

    // True when FormCreate ended the program (wrong trailer, unreadable contents): the window
    // must not be shown and the program ends with exit code 0.
    bool halted() const { return halted_; }
    // The book as this window reads it: its files, header, chapter list and work files.
    const BookSession& session() const { return session_; }
    // Where the window stands on its screen and how wide its frame is.
    WindowPlacement& placement() { return *placement_; }
    // The printer the print dialog chooses; made at the first print, since setting up the
    // printing system costs as much as the rest of start-up.
    QPrinter& Printer();

    // What the window holds beyond its widgets.
    bool hasBackground() const { return HasBackground; }
    bool playerOpen() const { return PlayerOpen; }
    bool soundPlaying() const;
    ItemRange shownChapterRange() const { return {ChapterStart, ChapterEnd}; }
    int32_t findPosition() const { return find_.position(); }

    // Handlers, bound to their components' signals in one place.
    void FormCreate();
    void chaptersClick();
    void okbuttonClick();
    void findbuttonClick();
    void FindDialogFind();
    void printbuttonClick();
    void clipbuttonClick();
    void quitbuttonClick();
    void FormClose();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void SetTabOrder();
    // The desktop keys added to the design's own: each acts only where its button is shown
    // and enabled.
    void BindKeys();
    void CopySelection();
    // The chapter `step` entries away in the list, opened as a click on it opens it.
    void StepChapter(int step);
    // The chapter text's size, `steps` sizes up or down, or set in pixels.
    void StepTextSize(int steps);
    void SetTextSize(int pixels);
    void FindNext();
    void CentreOnScreen();
    // The window's caption shown exactly as given, however empty or odd.
    void SetCaption(const QString& caption);

    // Book opening and the chapter view.
    void SetBookTitle(const std::string& bookTitle);
    void ShowTitles();
    void CentreTitles();
    void ApplyColours();
    void ShowBackground(WorkFile background, PictureLoadResult loaded);
    void FitBitmap(int left, int top, int right, int bottom, int width, int height,
                   bool background);
    void LayOutMenu();
    void ShowInvalidBookMessage();
    // Reads the chapter for the text box into *bytes, or, for a chapter the box would take too
    // long to show, opens it in the pager; true for the pager.
    bool ReadChapter(const ChapterRecord& record, std::string* bytes);
    void ShowChapterText(const ChapterRecord& record, std::string bytes);
    // The view showing the open chapter: the text box, or the pager for a large chapter.
    QWidget* chapterView() const;
    void CopyPagedSelection();
    void ShowChapterState(bool withPicture);
    void ShowChapterPicture(const ChapterRecord& record);
    void SelectFound(int64_t offset, int64_t length);
    void AnnounceNotFound();

    // Sound.
    void SoundStartSequence(const std::string& path);
    void SoundStopSequence();
    void PlayBackgroundMusic(const WorkFile& music);
    void PlayChapterSound(const ItemEntry& sound);

    // Runs a handler; an error that escapes it is shown in the error box and the window stays
    // in the state the handler reached.
    template <typename Handler>
    void Guarded(Handler handler);

    // Components, in creation order (which is also their stacking order).
    PictureBox* Image;
    QFrame* bevel;
    PictureBox* backimage;
    CaptionLabel* subtitle;
    CaptionLabel* title;
    CaptionLabel* instruct;
    std::unique_ptr<MediaPlayer> player;
    QPushButton* clipbutton;
    QPushButton* quitbutton;
    QPushButton* findbutton;
    ChapterTextBox* textbox;
    // The view for chapters the text box cannot show in time (see ChapterPager).
    ChapterPager* pager;
    QPushButton* okbutton;
    QPushButton* printbutton;
    ChapterList* chapters;
    quire::FindDialog* FindDialog;
    // Scroll bars for components that reach past the client area's right or bottom edge.
    AutoScroller* scroller;
    // What only a screen reader is told.
    Announcer* announcer;
    std::unique_ptr<QPrinter> printer_;

    // Reader state.
    std::string BackColourName;
    std::string TextColourName;
    bool AllowCopy = false;
    bool AllowPrint = false;
    bool ShowInstruction = false;
    bool HasBackground = false;
    bool PlayerOpen = false;
    int32_t ChapterStart = 0;
    int32_t ChapterEnd = 0;
    bool paged_ = false;  // the open chapter is shown by the pager
    ChapterFind find_;

    std::unique_ptr<BookReadAhead> reading_;
    BookSession& session_;  // reading_'s, the window's from FormCreate on
    StartupBook book_;
    QString caption_;
    WindowPlacement* placement_;
    bool halted_ = false;
    bool closed_ = false;
};

}  // namespace quire

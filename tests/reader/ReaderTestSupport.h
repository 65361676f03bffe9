#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "container/BookWriter.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace quire {

class AutoScroller;
class CaptionLabel;
class ChapterList;
class FindDialog;
class PictureBox;
class Tmain;
struct StartupBook;

// Bytes of a real picture file written by Qt's own writers.
std::string BitmapFileBytes(int width, int height, Qt::GlobalColor colour = Qt::red);
// A plain PCM WAV sound, a decaying tone of the given length.
std::string WavFileBytes(int milliseconds);
std::string SharedTestFile(const std::string& relativePath);

BookChapterSource TextChapter(const std::string& title, const std::string& text);
BookItemSource Item(const std::string& name, std::string bytes);

// A child of the window found by its object name; a missing one fails the test (nullptr).
template <typename T>
T* Part(QWidget& window, const char* name) {
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(part, nullptr) << name;
    return part;
}

// The window's components, found by their object names as any widget's would be (a missing one
// fails the test).
struct Components {
    explicit Components(const QWidget& window);
    PictureBox* Image;
    QFrame* bevel;
    PictureBox* backimage;
    CaptionLabel* subtitle;
    CaptionLabel* title;
    CaptionLabel* instruct;
    QPushButton* clipbutton;
    QPushButton* quitbutton;
    QPushButton* findbutton;
    QPlainTextEdit* textbox;
    QPushButton* okbutton;
    QPushButton* printbutton;
    ChapterList* chapters;
    quire::FindDialog* FindDialog;
    AutoScroller* scroller;
};

// Watches for modal windows (message and error boxes) while a test runs: each one is recorded
// and closed, so a test never hangs on a box nobody can see.
class ModalWatcher {
public:
    ModalWatcher();
    ~ModalWatcher();
    struct Box {
        QString caption;
        QString text;
        int icon;             // QMessageBox::Icon, -1 for a window that is not a message box
        QString informative;  // the line under the text
    };
    const QList<Box>& boxes() const { return boxes_; }
    // Dialogs other than message boxes (the print dialog) are accepted instead of closed.
    void setAcceptDialogs(bool accept) { acceptDialogs_ = accept; }

private:
    void Poll();
    QTimer timer_;
    QList<Box> boxes_;
    bool acceptDialogs_ = false;
};

// Runs a program to its end; returns its exit code (-1 when it did not end in time) and
// collects its standard output.
int RunProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
               int timeoutMs = 30000);

// Writes books with the real writer into a private folder and opens them in the real window.
class ReaderHarness {
public:
    ReaderHarness();
    ~ReaderHarness();

    std::string dir() const { return dir_.path().toStdString(); }
    // A book made by WriteBook with no program in front of it.
    std::string WriteBookFile(const BookSource& book, const std::string& name = "book.bin");
    // Opens a book in a new Tmain (FormCreate runs); shows it unless FormCreate halted.
    Tmain& Open(const std::string& bookPath);
    // Opens the book a start of the reader chose (ChooseStartupBook).
    Tmain& Open(const StartupBook& book);
    Tmain& OpenBook(const BookSource& book) { return Open(WriteBookFile(book)); }
    Tmain& window() { return *window_; }
    // Files left in the window's work directory.
    QStringList WorkFiles() const;
    // Clicks chapter `index` in the list as a person would.
    void ClickChapter(int index);
    ModalWatcher& boxes() { return *watcher_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ModalWatcher> watcher_;
    std::unique_ptr<Tmain> window_;
};

BookSource ThreeChapterBook();

// Prints the chapter open in the harness's window to a real PDF through the print button and
// its dialog; returns the PDF's text as `pdftotext -layout` reads it, a line each, trailing
// blanks and trailing empty lines removed, with its page count in *pages when asked; nothing
// when no PDF was written.
std::optional<QStringList> PrintOpenChapter(ReaderHarness& harness, int* pages = nullptr);

}  // namespace quire

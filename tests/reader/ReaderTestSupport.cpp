/*
 * Builds the fixtures the reader tests share: picture and sound bytes made in memory, a
 * three-chapter book, and a harness that writes a book with the real writer into a temporary
 * folder and opens it in a real Tmain window. While the harness lives, a ModalWatcher polls every
 * 20 ms for a modal window, records it and dismisses it, so a box raised during a click cannot
 * block the test. Components looks up the window's widgets by object name. PrintOpenChapter drives
 * the print button into a PDF and reads it back through the pdfinfo and pdftotext programs.
 */
#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "platform/FindDialog.h"
#include "reader/AutoScroller.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/PictureBox.h"

#include "reader/Tmain.h"

namespace quire {

// Encodes a solid-colour image through Qt's BMP writer into an in-memory buffer, so the bytes form
// a complete picture file.
std::string BitmapFileBytes(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Builds a mono 16-bit PCM WAV at 22050 Hz: a 44-byte header, then one sample per tick. For 1000
// ms that is 22050 samples and 44100 data bytes, so the RIFF size field is 36 + 44100 = 44136, the
// file length less the 8 bytes of the RIFF tag and size.
std::string WavFileBytes(int milliseconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = rate * uint32_t(milliseconds) / 1000;
    std::string out;
    // Little-endian, lowest byte first: 44100 (0xAC44) is written as 44 AC 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(char(v));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    put32(36 + samples * 2);
    out += "WAVEfmt ";
    // The fmt chunk holds 16 bytes: format 1 (PCM), one channel, the sample rate, the byte rate
    // (rate times 2 bytes per sample), block align 2 and 16 bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // A 660 Hz sine that starts at amplitude 12000 and falls by exp(-2t), so it stays inside
        // the int16 range. The cast through int16_t keeps a negative sample's two's-complement
        // bits.
        put16(uint16_t(int16_t(12000 * std::exp(-2 * t) * std::sin(2 * M_PI * 660 * t))));
    }
    return out;
}

std::string SharedTestFile(const std::string& relativePath) {
    // The path is the QUIRE_SHARED_TESTDATA folder joined with the relative path. A file that
    // cannot be opened fails the test, but the function still returns what readAll gives.
    QFile file(QString::fromStdString(std::string(QUIRE_SHARED_TESTDATA) + "/" + relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath;
    return file.readAll().toStdString();
}

BookChapterSource TextChapter(const std::string& title, const std::string& text) {
    BookChapterSource chapter;
    chapter.title = title;
    // The source path is built from the title, e.g. "The Storm" gives C:\BOOK\The Storm.TXT.
    chapter.sourcePath = "C:\\BOOK\\" + title + ".TXT";
    chapter.text.name = "text";
    chapter.text.bytes = text;
    return chapter;
}

BookItemSource Item(const std::string& name, std::string bytes) {
    BookItemSource item;
    item.name = name;
    item.bytes = std::move(bytes);
    return item;
}

BookSource ThreeChapterBook() {
    BookSource book;
    book.title = "The Lighthouse";
    book.subtitle = "A story in three chapters";
    book.windowColour = "navy";
    book.textColour = "white";
    book.allowCopy = true;
    book.allowPrint = true;
    book.showInstruction = true;
    // The chapters use CR LF line ends, and the second one holds an empty line. ReadingKeysTest
    // relies on these titles, the book title and the count of three chapters.
    book.chapters = {TextChapter("The Keeper", "The keeper climbed the stairs.\r\nIt was late."),
                     TextChapter("The Storm", "Wind.\r\n\r\nRain."),
                     TextChapter("The Ship", "A light on the water.")};
    return book;
}

namespace {

template <typename T>
T* Named(const QWidget& window, const char* name) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and need a
    // void one. A missing child gives nullptr and a non-fatal failure. findChild searches all
    // descendants, not only direct children.
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no component named " << name;
    return found;
}

}  // namespace

// Any pointer may be nullptr when the window lacks that object name, and each missing name is
// reported on its own.
Components::Components(const QWidget& window)
    : Image(Named<PictureBox>(window, "Image")),
      bevel(Named<QFrame>(window, "bevel")),
      backimage(Named<PictureBox>(window, "backimage")),
      subtitle(Named<CaptionLabel>(window, "subtitle")),
      title(Named<CaptionLabel>(window, "title")),
      instruct(Named<CaptionLabel>(window, "instruct")),
      clipbutton(Named<QPushButton>(window, "clipbutton")),
      quitbutton(Named<QPushButton>(window, "quitbutton")),
      findbutton(Named<QPushButton>(window, "findbutton")),
      textbox(Named<QPlainTextEdit>(window, "textbox")),
      okbutton(Named<QPushButton>(window, "okbutton")),
      printbutton(Named<QPushButton>(window, "printbutton")),
      chapters(Named<ChapterList>(window, "chapters")),
      FindDialog(Named<quire::FindDialog>(window, "FindDialog")),
      scroller(Named<AutoScroller>(window, "scroller")) {}

ModalWatcher::ModalWatcher() {
    // The timer fires only while an event loop runs. A modal dialog's own exec loop counts, which
    // is how a box opened inside a click handler gets seen and dismissed.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
}

ModalWatcher::~ModalWatcher() { timer_.stop(); }

// Handles at most one modal window per tick, the topmost one, so a stack of boxes is emptied over
// successive ticks.
void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The icon is kept as its int value. done(Ok) ends the box's exec as if OK had been
        // pressed.
        boxes_.append({box->windowTitle(), box->text(), int(box->icon()), box->informativeText()});
        box->done(QMessageBox::Ok);
    } else {
        // Other modal windows are recorded with icon -1 and only their title.
        boxes_.append({modal->windowTitle(), QString(), -1, QString()});
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog && acceptDialogs_)
            dialog->accept();
        else
            modal->close();
    }
}

// Merged channels put standard error into the output too. waitForFinished also returns false when
// the program cannot start, so a start failure, a timeout and a crash all give -1.
int RunProgram(const QString& program, const QStringList& arguments, QByteArray* output,
               int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        // The process is killed and reaped before returning, so the QProcess is not destroyed
        // while its child still runs.
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ReaderHarness::ReaderHarness() : watcher_(std::make_unique<ModalWatcher>()) {}

// The window is closed and destroyed in the body, before the members watcher_ and dir_ are
// destroyed. Anything it raises or writes while closing still finds the watcher and the folder.
ReaderHarness::~ReaderHarness() {
    if (window_) window_->close();
    window_.reset();
}

std::string ReaderHarness::WriteBookFile(const BookSource& book, const std::string& name) {
    const std::string path = dir() + "/" + name;
    // The path is returned even when writing failed, after the failure has been recorded.
    const Status status = WriteBook("", book, path);
    EXPECT_TRUE(status.ok()) << status.message();
    return path;
}

Tmain& ReaderHarness::Open(const std::string& bookPath) {
    return Open(StartupBook{bookPath, bookPath, false});
}

// Any earlier window is closed and destroyed first, so only one Tmain exists at a time.
// Constructing Tmain runs its startup. A halted window is returned unshown; otherwise the test
// waits until the platform has exposed it.
Tmain& ReaderHarness::Open(const StartupBook& book) {
    if (window_) window_->close();
    window_.reset();
    window_ = std::make_unique<Tmain>(book);
    if (!window_->halted()) {
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    return *window_;
}

QStringList ReaderHarness::WorkFiles() const {
    if (!window_) return {};
    // An empty work path means there is no work directory. Only plain file names come back, not
    // paths.
    const std::string& work = window_->session().workDirectory().path();
    if (work.empty()) return {};
    return QDir(QString::fromStdString(work)).entryList(QDir::Files);
}

void ReaderHarness::ClickChapter(int index) {
    ChapterList* list = Components(*window_).chapters;
    // ASSERT leaves this void function at once when the index is past the list, so no click is
    // sent.
    ASSERT_LT(index, list->count());
    const QRect rect = list->rowRect(index);
    // The click lands at the row's centre in viewport coordinates, since the viewport is the
    // widget that takes the list's mouse input.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

std::optional<QStringList> PrintOpenChapter(ReaderHarness& harness, int* pages) {
    Tmain& w = harness.window();
    const QString pdf = QString::fromStdString(harness.dir() + "/chapter.pdf");
    // Pointing the window's printer at a PDF file makes the print write a file. Accepting dialogs
    // lets the watcher accept the print dialog; that setting stays on for the rest of the
    // harness's life.
    w.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.Printer().setOutputFileName(pdf);
    harness.boxes().setAcceptDialogs(true);
    Components(w).printbutton->setEnabled(
        true);  // so a book that forbids printing still gets the click
    QTest::mouseClick(Components(w).printbutton, Qt::LeftButton);
    EXPECT_TRUE(w.isEnabled());
    // After printing, the work directory should hold only the book's own working file.
    EXPECT_EQ(harness.WorkFiles(), QStringList{"book.$$$"});
    if (!QFile::exists(pdf)) return std::nullopt;
    if (pages) {
        QByteArray info;
        // pdfinfo prints a line such as "Pages:  3". mid(6) drops the six characters of "Pages:"
        // and toInt reads 3. If no such line comes back, *pages keeps its old value.
        RunProgram("pdfinfo", {pdf}, &info);
        for (const QByteArray& line : info.split('\n'))
            if (line.startsWith("Pages:")) *pages = line.mid(6).trimmed().toInt();
    }
    QByteArray out;
    // "-" sends the text to standard output. Form feeds mark page breaks and are removed, so all
    // pages run on as one list of lines.
    EXPECT_EQ(RunProgram("pdftotext", {"-layout", pdf, "-"}, &out), 0);
    QStringList lines;
    for (QString line : QString::fromUtf8(out).split('\n')) {
        line.replace(QChar(u'\f'), QString());
        while (line.endsWith(' ')) line.chop(1);
        lines.append(line);
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace quire

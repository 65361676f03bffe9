#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>

class QPagedPaintDevice;

namespace quire {

// A text output channel on a paged paint device (a QPrinter, or a QPdfWriter) with the rules of
// the old printer text device. All positions and heights are device units; (0, 0) is the top
// left corner of the printable area of the current page.
//
//  - Open() starts the job; writing begins at (0, 0) of the first page.
//  - Write() draws characters at the position in the current font, in black, and moves the
//    position to their right end.
//  - EndLine() moves to the left edge and down by the line height: the height of the tallest
//    text drawn on the line (QFontMetrics::height() on the device) + 2, or the font's height for
//    a line on which no text was drawn.
//  - A write that would run past the printable width is broken after the last character that
//    fits; the rest continues on the next line as if EndLine() had been called. At the left
//    edge at least one character is drawn, so a font too wide for the page cannot stall.
//  - Page break: after a line end, when the position lies lower than the printable height
//    minus twice the recorded height of the line just ended (its line height, or 0 for a line
//    without text), writing goes on at (0, 0) of a new page.
//  - Text is never drawn across the bottom of the printable area: when blank lines have moved
//    the position so low that the font no longer fits, the text goes to the top of a new page.
//  - Tab moves right to the next tab stop, every kTabStopChars average character widths of
//    the font (to the next line when the stop lies past the printable width); line feed moves
//    down one line (same height and page rules) without returning to the left edge; form feed
//    continues at the top of a new page. Other characters are drawn as they are.
//  - A new page is started only when text is drawn on it, so a job never ends with blank
//    pages; blank pages between text (form feed after form feed) are kept.
//  - Close() finishes the last page and ends the job.
//
// Font sizes: a font given in pixels is taken as pixels at 96 per inch, as the screen font of
// the text box is, and printed at the same point size (pixels * 72 / 96), so the printout has
// the size of the text on screen whatever the printer's resolution.
class PrinterTextDevice {
public:
    static constexpr int kTabStopChars = 8;

    // The device must outlive this object.
    explicit PrinterTextDevice(QPagedPaintDevice& device);
    ~PrinterTextDevice();  // ends an open job
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    // Starts the job; false when the device cannot be painted on (no job was started then).
    bool Open();
    // Takes effect for the text written from now on; may be called before or after Open().
    void SetFont(const QFont& font);
    // Writes characters (already Unicode) at the position; no line end. Ignored while closed.
    void Write(QStringView text);
    void EndLine();
    // Finishes the last page and ends the job.
    void Close();
    bool isOpen() const;

    // Pages handed to the device so far, the first page included; 0 before Open().
    int pagesStarted() const;
    // The font as the device draws it: sizes in points.
    QFont printerFont() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quire

#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace quire {

// A text output channel on a paint device (a QPrinter) with the old printer text device's
// rules: writing starts at the top-left of the first page's printable area; a written line is
// drawn in the current font; ending a line moves down by the tallest text of the line + 2
// device units (the font's character height for a line without text); a line wider than the
// printable width is broken after the last character that fits; after a line end the device
// begins a new page when the position lies below the printable height minus twice the height
// of the line just ended; tab, line feed and form feed act on the position.
class PrinterTextDevice {
public:
    explicit PrinterTextDevice(QPagedPaintDevice& device);
    ~PrinterTextDevice();  // ends an open job

    // Starts the job; false when the device cannot be painted on.
    bool Open();
    void SetFont(const QFont& font);  // drawn in black
    // Writes characters (already Unicode) at the position; no line end.
    void Write(const QString& text);
    void EndLine();
    // Finishes the last page and ends the job.
    void Close();
    bool isOpen() const;

    int pagesStarted() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quire

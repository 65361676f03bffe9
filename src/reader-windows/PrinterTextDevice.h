#pragma once

#include <string>

#include "reader-windows/WinApi.h"

namespace quire {

// The old printer text device over a printer's device context: lines written top to bottom
// in one font, black. A line wider than the printable width goes on, from the character that
// did not fit, on the next line; a line end moves down by the height of the line's text plus 2
// device units (the font's height for a line without text); a new page begins by itself when
// the next line would start lower than the printable height less twice the last line's height.
// Control characters reach the font as they are.
class PrinterTextDevice {
public:
    // Takes the device context (from the print dialog) and deletes it when done.
    explicit PrinterTextDevice(HDC printer) : dc_(printer) {}
    ~PrinterTextDevice();
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    // Starts the job (no document name) and its first page, with the font `face` whose
    // characters are `pixels` high at 96 pixels per inch, scaled to the printer. False when
    // the printer refuses the job.
    bool Open(const wchar_t* face, int pixels);
    void Write(const std::wstring& text);
    void EndLine();
    // Ends the last page and the job.
    void Close();

private:
    void NewPage();

    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    bool open_ = false;
    int y_ = 0;
    int x_ = 0;
    int lineHeight_ = 0;  // of the text on the line being written; 0 before any text
    int fontHeight_ = 0;
    int pageWidth_ = 0, pageHeight_ = 0;
};

}  // namespace quire

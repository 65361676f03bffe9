/*
 * Prints text line by line on a printer's device context. Open starts the job, its first page and
 * the font. Write places characters left to right and wraps them where the printable width runs
 * out. EndLine and NewPage move the pen down and onto new pages. These calls share the pen
 * position (x_, y_) and lineHeight_. Write and EndLine do nothing until Open succeeds.
 */
#include "reader-windows/PrinterTextDevice.h"

#include <vector>

namespace quire {

// Close ends the job first; the old font goes back into the DC before the created one is deleted.
PrinterTextDevice::~PrinterTextDevice() {
    Close();
    if (oldFont_) ::SelectObject(dc_, oldFont_);
    if (font_) ::DeleteObject(font_);
    if (dc_) ::DeleteDC(dc_);
}

bool PrinterTextDevice::Open(const wchar_t* face, int pixels) {
    if (!dc_) return false;
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"";
    if (::StartDocW(dc_, &document) <= 0) return false;
    open_ = true;
    // A negative height asks for character height: 12 pixels on a 600 dpi printer gives MulDiv(12,
    // 600, 96) = 75 device units.
    font_ = ::CreateFontW(-::MulDiv(pixels, ::GetDeviceCaps(dc_, LOGPIXELSY), 96), 0, 0, 0,
                          FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    oldFont_ = ::SelectObject(dc_, font_);
    ::SetTextColor(dc_, RGB(0, 0, 0));
    ::SetBkMode(dc_, TRANSPARENT);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc_, &metrics);
    fontHeight_ = metrics.tmHeight;
    pageWidth_ = ::GetDeviceCaps(dc_, HORZRES);
    pageHeight_ = ::GetDeviceCaps(dc_, VERTRES);
    ::StartPage(dc_);
    y_ = x_ = lineHeight_ = 0;
    return true;
}

void PrinterTextDevice::Write(const std::wstring& text) {
    if (!open_) return;
    size_t at = 0;
    while (at < text.size()) {
        const int room = pageWidth_ - x_;
        int fits = 0;
        SIZE size{};
        std::vector<int> ends(text.size() - at);
        ::GetTextExtentExPointW(dc_, text.c_str() + at, int(text.size() - at), room, &fits,
                                ends.data(), &size);
        // At least one character a line, or a character wider than the page never prints.
        if (fits == 0 && x_ == 0) fits = 1;
        // Here fits stays 0 only when x_ > 0, so the line ends and the same text is tried again at
        // x_ 0.
        if (fits > 0) {
            ::TextOutW(dc_, x_, y_, text.c_str() + at, fits);
            SIZE drawn{};
            ::GetTextExtentPoint32W(dc_, text.c_str() + at, fits, &drawn);
            x_ += drawn.cx;
            lineHeight_ = std::max<int>(lineHeight_, drawn.cy + 2);
            at += size_t(fits);
        }
        if (at < text.size()) EndLine();
    }
}

void PrinterTextDevice::EndLine() {
    if (!open_) return;
    const int height = lineHeight_ ? lineHeight_ : fontHeight_;
    y_ += height;
    x_ = 0;
    // lineHeight_ still belongs to the line just ended; after a line without text, y_ is checked
    // against the whole page height.
    if (y_ > pageHeight_ - 2 * lineHeight_) NewPage();
    lineHeight_ = 0;
}

void PrinterTextDevice::NewPage() {
    ::EndPage(dc_);
    ::StartPage(dc_);
    y_ = 0;
}

void PrinterTextDevice::Close() {
    if (!open_) return;
    // Cleared first, so a second Close, such as the destructor's, does nothing.
    open_ = false;
    ::EndPage(dc_);
    ::EndDoc(dc_);
}

}  // namespace quire

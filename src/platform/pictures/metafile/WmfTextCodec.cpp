#include "platform/pictures/metafile/WmfTextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace quire {

const char* WmfTextCodec::CodePageName(uint8_t charset) {
    switch (charset) {
        case 0:  // ANSI
        case 1:  // DEFAULT
            return "CP1252";
        case 77:  // MAC
            return "MACINTOSH";
        case 128:  // SHIFTJIS
            return "SHIFT_JIS";
        case 129:  // HANGUL
            return "CP949";
        case 130:  // JOHAB
            return "JOHAB";
        case 134:  // GB2312
            return "GBK";
        case 136:  // CHINESEBIG5
            return "BIG5";
        case 161:  // GREEK
            return "CP1253";
        case 162:  // TURKISH
            return "CP1254";
        case 163:  // VIETNAMESE
            return "CP1258";
        case 177:  // HEBREW
            return "CP1255";
        case 178:  // ARABIC
            return "CP1256";
        case 186:  // BALTIC
            return "CP1257";
        case 204:  // RUSSIAN
            return "CP1251";
        case 222:  // THAI
            return "CP874";
        case 238:  // EASTEUROPE
            return "CP1250";
        case 255:  // OEM
            return "IBM437";
        default:  // SYMBOL (2) and unknown sets
            return "";
    }
}

// Through the C library's converters rather than Qt's: a Qt built without ICU (the portable
// reader's) knows no code page but Latin-1, while every glibc carries these. A byte the code
// page does not define (or a multi-byte character cut short) stands for itself, as Latin-1.
QString WmfTextCodec::Decode(std::span<const uint8_t> bytes, uint8_t charset) {
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    const char* name = CodePageName(charset);
    if (*name == '\0') return QString::fromLatin1(view);
    iconv_t converter = iconv_open("UTF-8", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(view);

    std::string utf8;
    char* in = const_cast<char*>(view.data());
    size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, size_t(out - buffer));
        if (done == size_t(-1) && errno != E2BIG) {
            utf8 += QString(QChar(uint8_t(*in))).toStdString();
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
    }
    iconv_close(converter);
    return QString::fromStdString(utf8);
}

}  // namespace quire

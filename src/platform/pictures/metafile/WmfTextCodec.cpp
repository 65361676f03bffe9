#include "platform/pictures/metafile/WmfTextCodec.h"

#include <QStringDecoder>

namespace quire {

const char* WmfTextCodec::CodePageName(uint8_t charset) {
    switch (charset) {
        case 0:  // ANSI
        case 1:  // DEFAULT
            return "windows-1252";
        case 77:  // MAC
            return "macintosh";
        case 128:  // SHIFTJIS
            return "Shift_JIS";
        case 129:  // HANGUL
            return "windows-949";
        case 130:  // JOHAB
            return "johab";
        case 134:  // GB2312
            return "GBK";
        case 136:  // CHINESEBIG5
            return "Big5";
        case 161:  // GREEK
            return "windows-1253";
        case 162:  // TURKISH
            return "windows-1254";
        case 163:  // VIETNAMESE
            return "windows-1258";
        case 177:  // HEBREW
            return "windows-1255";
        case 178:  // ARABIC
            return "windows-1256";
        case 186:  // BALTIC
            return "windows-1257";
        case 204:  // RUSSIAN
            return "windows-1251";
        case 222:  // THAI
            return "windows-874";
        case 238:  // EASTEUROPE
            return "windows-1250";
        case 255:  // OEM
            return "IBM437";
        default:  // SYMBOL (2) and unknown sets
            return "";
    }
}

QString WmfTextCodec::Decode(std::span<const uint8_t> bytes, uint8_t charset) {
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    const char* name = CodePageName(charset);
    if (*name != '\0') {
        QStringDecoder decoder(name);
        if (decoder.isValid()) return decoder.decode(view);
    }
    return QString::fromLatin1(view);
}

}  // namespace quire

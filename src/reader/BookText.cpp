#include "reader/BookText.h"

#include "runtime/CodePage.h"

namespace quire {

QString BookText(std::string_view bytes) {
    const auto& table = Windows1252Table();
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) *out++ = QChar(table[uint8_t(byte)]);
    return text;
}

}  // namespace quire

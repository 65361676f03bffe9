#pragma once

#include <QString>
#include <string_view>

namespace quire {

// Text from the book (Windows-1252 bytes) for display: one character per byte, decoded straight
// into the string Qt shows.
QString BookText(std::string_view bytes);

}  // namespace quire

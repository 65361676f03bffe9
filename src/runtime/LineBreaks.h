#pragma once

#include <cstddef>
#include <cstring>

namespace quire {

// The line rules of every text the reader reads, in one place for the text file and the tool's
// contents reader: a line ends at CR, an LF right behind the CR belongs to that line end, a
// lone LF is an ordinary character, and a Ctrl-Z ends the text. Both read through a window of
// bytes; these find the stops in one window with one memchr each.

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kCtrlZ = 0x1A;

// Index of the window's first Ctrl-Z, or size when it has none: where its text ends.
inline std::size_t FindTextEnd(const char* window, std::size_t size) {
    const void* ctrlZ = std::memchr(window, kCtrlZ, size);
    return ctrlZ ? std::size_t(static_cast<const char*>(ctrlZ) - window) : size;
}

// Index of the first CR in window[from, textEnd), or textEnd when the line goes on past it.
inline std::size_t FindLineEnd(const char* window, std::size_t from, std::size_t textEnd) {
    if (from >= textEnd) return textEnd;
    const void* cr = std::memchr(window + from, kCarriageReturn, textEnd - from);
    return cr ? std::size_t(static_cast<const char*>(cr) - window) : textEnd;
}

}  // namespace quire

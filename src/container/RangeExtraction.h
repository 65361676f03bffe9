#pragma once

#include <cstdint>
#include <string>

namespace quire {

class UntypedFile;

inline constexpr int kCopyBufferSize = 8192;
// The most the system is asked to copy at once where it copies between the files itself.
inline constexpr int kSystemCopyStep = 256 * 1024;

// Copies bytes [start, end) of the open book file into a new work file at path: by the system
// where it can, otherwise through one 8192-byte buffer. Positions the book, creates the work file,
// then fetches the pending I/O error of the book's FileContext: a non-zero code (failed positioning
// or creation, or an error left by an earlier operation) returns at once, copying nothing and
// removing the work file it created. A range past the end of the book is copied up to the end and
// no further; a range whose end lies before its start copies nothing. Errors during the copy stay
// pending for the caller's next fetch. Nothing is returned: callers do not learn the outcome.
void ExtractRange(UntypedFile& book, int32_t start, int32_t end, const std::string& path);

}  // namespace quire

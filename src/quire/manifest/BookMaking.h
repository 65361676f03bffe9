#pragma once

#include <iosfwd>
#include <string>

#include "runtime/Status.h"

namespace quire {

struct Manifest;

// `quire make`: turns a manifest into a book behind the reader program at readerPath and
// writes it to outPath (through a temporary file, so a failure leaves nothing behind). UTF-8
// chapter texts become Windows-1252 with CR LF line ends; raw ones are copied byte for byte.
// Titles, colour names, item names and source paths become Windows-1252 too. Refuses colour
// names the reader does not know (unless the manifest allows them), names the reader would
// take as absent (no "."), characters Windows-1252 cannot hold, and missing files. Things
// the reader would cut (titles and names over 255 characters) are reported on warnings.
Status MakeBook(const Manifest& manifest, const std::string& readerPath, const std::string& outPath,
                std::ostream& warnings);

}  // namespace quire

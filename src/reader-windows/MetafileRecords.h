#pragma once

#include <string>
#include <string_view>

namespace quire {

// A Windows metafile (its 18-byte header and records, no placeable header) made safe to hand
// to the system's player, which trusts the header's sizes and a record's counts: the header
// must be the 9-word one, the records must chain inside the bytes to an end record, and a
// record that counts points, characters or palette entries must hold what it counts. The copy
// ends at the end record, and its header gives that size, the largest record and room for
// every object the records make. Empty, with `reason` set (a static text), when the bytes
// are damaged.
std::string CheckedMetafile(std::string_view metafile, const char** reason);

}  // namespace quire

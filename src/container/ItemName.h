#pragma once

#include <string>
#include <string_view>

namespace quire {

// Rules for the item names of the contents block. Names are Windows-1252 bytes as written.

// A name is present when it holds a "." anywhere (plain substring test); "[none]" is absent.
bool IsPresent(std::string_view name);
// The text after the last "\" or ":" (the whole name when it has neither).
std::string FinalPathComponent(std::string_view name);
// The text from the last "." of the final path component onward, the "." included; empty
// when the final component has no ".".
std::string NameExtension(std::string_view name);
// True when the first four characters of the extension read ".WMF" in any letter case: such a
// picture is drawn to its frame, not a bitmap to be fitted.
bool IsMetafileName(std::string_view name);
// A name from the book made safe as a single file name inside the work directory: "/" and
// NUL become "_", and "", "." and ".." become "_" too, so no name can leave the directory.
std::string SafeWorkFileName(std::string_view finalComponent);

}  // namespace quire

#include "container/WorkDirectory.h"

#include "container/ItemName.h"
#include "runtime/ShortString.h"

namespace quire {

WorkDirectory::~WorkDirectory() { Remove(); }

std::string WorkDirectory::WorkFilePath(std::string_view name) const {
    // Without a directory there is no safe place: an empty path makes every use fail.
    if (path_.empty()) return {};
    return path_ + PathSeparator() + WorkFileName(name);
}

std::string WorkDirectory::WorkFileName(std::string_view name) {
    size_t separator = name.find_last_of("\\:/");
    std::string_view component =
        separator == std::string_view::npos ? name : name.substr(separator + 1);
    std::string safe = SystemFileName(SafeWorkFileName(CutTo(component, kShortStringMax)));
    // The owner mark is never a work file: deleting one would unmark the directory.
    if (safe == kOwnerMarkName) safe.insert(0, "_");
    return safe;
}

}  // namespace quire

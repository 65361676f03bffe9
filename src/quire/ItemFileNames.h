#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quire {

// Gives each unpacked item a file name of its own inside one directory. A name from a book
// can be anything, so only its final component is used (after the last "\", ":" or "/"),
// decoded from Windows-1252 to UTF-8, with "/" and control characters replaced; "", "." and
// ".." give way to a fallback, overlong names are cut, and a name already handed out (or
// reserved) gets "-2", "-3", ... in front of its extension.
class ItemFileNames {
public:
    void Reserve(std::string name) { used_.insert(std::move(name)); }
    // bookName: Windows-1252 bytes; fallback: a safe UTF-8 name for an unusable one.
    std::string Allocate(std::string_view bookName, const std::string& fallback);

private:
    std::set<std::string> used_;
    // For each name asked for more than once, the number its next copy tries first: a book
    // that names thousands of items alike costs a look-up or two per item, not one for every
    // earlier item of that name.
    std::map<std::string, int, std::less<>> nextNumber_;
};

}  // namespace quire

#pragma once

#include <string>
#include <string_view>

namespace quire {

// The first lines of a reader's About entry, the same in both readers: the program, its
// version and its licence. The licences of the parts a reader carries follow it.
std::string AboutHeading(std::string_view version);

}  // namespace quire

/*
 * Joins the program name, the given version and a licence line, ending with a blank line.
 */
#include "tools/AboutHeading.h"

namespace quire {

std::string AboutHeading(std::string_view version) {
    return "Quire reader " + std::string(version) +
           "\nThis program is free software under the GNU General Public License, version 3 or "
           "later (GPL-3.0-or-later); it comes with no warranty.\n\n";
}

}  // namespace quire

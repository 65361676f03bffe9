/*
 * Builds the line shown under a failed start's caption, choosing a sentence by the kind of problem
 * and naming the file in double quotes.
 */
#include "tools/StartupProblem.h"

namespace quire {

std::string StartupProblemText(StartupProblem problem, std::string_view name,
                               std::string_view reason) {
    // Every case but kBareReader uses this quoted name, since a bare reader has no file to name.
    const std::string quoted = "\"" + std::string(name) + "\"";
    switch (problem) {
        case StartupProblem::kBareReader:
            return "This reader has no book behind it. Make a book with \"quire make MANIFEST -o "
                   "BOOK\", or open one with \"quire-reader BOOK\" or \"quire open BOOK\".";
        case StartupProblem::kMissing:
            return quoted + " does not exist.";
        case StartupProblem::kNotAFile:
            return quoted + " cannot be read: it is not a file.";
        case StartupProblem::kUnreadable:
            return quoted + " cannot be read: " + std::string(reason) + ".";
        case StartupProblem::kNoBook:
            // kNoBook breaks out to the shared sentence after the switch, and so does any value
            // outside the listed enumerators.
            break;
    }
    return quoted + " holds no book, or a damaged one.";
}

}  // namespace quire

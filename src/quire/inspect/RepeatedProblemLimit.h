#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quire {

// Lets the first kShownPerKind problems of each kind through and counts the rest, so that a
// book with millions of one fault gives a report a person can read, and output that does not
// grow with the book. Kinds are told apart by their text.
class RepeatedProblemLimit {
public:
    // A hundred lines of one kind show where the fault lies and how it repeats; more only
    // repeat it.
    static constexpr int64_t kShownPerKind = 100;

    // True when this problem is to be shown; false when it is only counted.
    bool Admit(const std::string& kind);
    // One line per kind with problems held back, in the order the kinds first reached the
    // limit: "... and N more such problems (KIND)".
    std::vector<std::string> Summary() const;

private:
    struct Kind {
        std::string name;
        int64_t shown = 0;
        int64_t held = 0;
    };
    std::vector<Kind> kinds_;   // few: every kind a check knows
    std::vector<size_t> full_;  // indexes into kinds_, in the order they reached the limit
};

}  // namespace quire

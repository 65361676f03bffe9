/*
 * Builds the lines of an ImportReport. Lost accumulates a total for each kind, plus up to
 * kPlacesShown places, keeping kinds in the order they were first met. Lines renders the summary,
 * then the notes, then one line per kind.
 */
#include "quire/epub/ImportReport.h"

namespace quire {

namespace {

// Examples: "1 chapter", "0 chapters", "2 chapters".
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void ImportReport::Lost(const std::string& kind, const std::string& place, int count) {
    // byName_ maps each kind to its index in kinds_. try_emplace adds a mapping only for a new
    // kind, and that kind's entry is then pushed at exactly that index.
    auto [at, added] = byName_.try_emplace(kind, kinds_.size());
    if (added) kinds_.push_back({kind, 0, {}, 0});
    Kind& entry = kinds_[at->second];
    entry.total += count;
    // A call with an empty place adds to the total only. Places are not deduplicated: the same
    // place given twice is listed twice.
    if (place.empty()) return;
    if (entry.places.size() < kPlacesShown) {
        entry.places.push_back(place);
    } else {
        ++entry.morePlaces;
    }
}

std::vector<std::string> ImportReport::Lines() const {
    std::string summary = "Carried over: " + Counted(chapters_, "chapter", "chapters") + ", " +
                          Counted(pictures_, "picture", "pictures") + ", " +
                          Counted(sounds_, "sound", "sounds") + ".";
    if (kinds_.empty()) {
        summary += " Nothing left out.";
    } else {
        summary += " Left out or changed:";
        for (size_t i = 0; i < kinds_.size(); ++i) {
            summary +=
                (i ? ", " : " ") + kinds_[i].name + " (" + std::to_string(kinds_[i].total) + ")";
        }
        summary += ".";
    }
    std::vector<std::string> lines{summary};
    lines.insert(lines.end(), notes_.begin(), notes_.end());
    // Example: seven calls for "table" at places p1 to p7 give "table (7): p1; p2; p3; p4; p5; and
    // 2 more places".
    for (const Kind& kind : kinds_) {
        std::string line = kind.name + " (" + std::to_string(kind.total) + ")";
        for (size_t i = 0; i < kind.places.size(); ++i) {
            line += (i ? "; " : ": ") + kind.places[i];
        }
        if (kind.morePlaces > 0) {
            line += "; and " + Counted(int(kind.morePlaces), "more place", "more places");
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quire

#pragma once

#include <map>
#include <string>
#include <vector>

namespace quire {

// What `quire import` carried over and what it left out, for people to read: one summary line
// first (chapters, pictures and sounds carried over; what was left out, by kind, with counts),
// then one line per kind with its first few places. A book with a thousand chapters that each
// lose a table gives two lines, not a thousand.
class ImportReport {
public:
    // How many of each kind a line names before it counts the rest.
    static constexpr size_t kPlacesShown = 5;

    // count things of a kind ("tables flattened to plain lines") left out or changed at place
    // ("chapter 3", a file in the EPUB). Kinds keep the order they were first met in.
    void Lost(const std::string& kind, const std::string& place, int count = 1);

    void CarriedOver(int chapters, int pictures, int sounds) {
        chapters_ = chapters;
        pictures_ = pictures;
        sounds_ = sounds;
    }

    // A line of its own after the summary, for what the import decided about the whole book.
    void Note(const std::string& line) { notes_.push_back(line); }

    bool nothingLost() const { return kinds_.empty(); }
    // The summary line, then a line per kind; each line without its line end.
    std::vector<std::string> Lines() const;

private:
    struct Kind {
        std::string name;
        int total = 0;
        std::vector<std::string> places;  // the first kPlacesShown
        size_t morePlaces = 0;
    };
    std::vector<Kind> kinds_;
    std::vector<std::string> notes_;
    std::map<std::string, size_t> byName_;
    int chapters_ = 0;
    int pictures_ = 0;
    int sounds_ = 0;
};

}  // namespace quire

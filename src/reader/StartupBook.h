#pragma once

#include <QString>
#include <string>
#include <vector>

namespace quire {

// Which file a start of the reader opens, and how it is named to the person who started it.
// A program with a book behind it (whole or damaged) reads that book and nothing else, whatever
// its arguments; only a reader with nothing behind its program image takes a FILE to open.
struct StartupBook {
    std::string path;         // the file read: the running program's own file, or FILE
    std::string knownName;    // the same file as the person knows it (never /proc/self/exe)
    bool bareReader = false;  // a reader with no book behind it was started without a FILE
};

// ownFile: the running program's file as the system hands it over (/proc/self/exe, which
// stays the executed file whatever happens to its path); programPath: that file's real path;
// arguments: the command line after the program's name.
StartupBook ChooseStartupBook(const std::string& ownFile, const std::string& programPath,
                              const std::vector<std::string>& arguments);

// True when a book lies behind the program image in ownFile (whole or damaged): a start then
// reads that book whatever its arguments, as ChooseStartupBook decides.
bool ProgramCarriesBook(const std::string& ownFile);

// What the start-up box says under its first line when a start found no book: the advice on how
// to make or open one for a bare reader, else the file by its known name and what is wrong
// with it (missing, not readable, or holding no book).
QString StartupProblemLine(const StartupBook& book);

}  // namespace quire

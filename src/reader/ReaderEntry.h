#pragma once

namespace quire {

// The reader's whole run, from the first thing main does to the end of the message loop:
// returns the program's exit code. The running program's own file is the book, whatever the
// arguments; a reader with no book behind it opens the one file named as its argument instead
// (a book behind any other program, read in place and never written).
int RunReader(int argc, char** argv);

}  // namespace quire

// The reader's entry; the run itself is RunReader's, so the start-up benchmark runs the same.
#include "reader/ReaderEntry.h"

int main(int argc, char** argv) { return quire::RunReader(argc, argv); }

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

struct ContentsProblem;

// `quire unpack`: writes every present item and every chapter text of the book (raw bytes)
// into directory, which must be empty or not yet exist, and last a manifest.toml with
// text-encoding = "raw", so that `quire make` of that manifest with the same reader program
// gives the book back byte for byte when it was laid out as written (otherwise a note says
// so on warnings). Item files get safe names of their own (ItemFileNames); the manifest keeps
// the names written in the book. Refuses a book with blocking problems (see `quire check`).
Status UnpackBook(const std::string& bookPath, const std::string& directory,
                  std::ostream& warnings);

// The first blocking problems of a checked book as one message, for refusals (the first three
// of those given are named; a fourth adds "...").
std::string BlockingProblemsMessage(const std::string& bookPath,
                                    const std::vector<ContentsProblem>& problems);

}  // namespace quire

#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "quire/system/OutputGuard.h"
#include "runtime/Status.h"

namespace quire {

struct CodePage;

struct ParsedCommand;

enum ToolExit : int {
    kExitOk = 0,
    kExitProblem = 1,  // a problem with the book or the manifest (or nothing found by find)
    kExitUsage = 2,    // the command line itself is wrong
};

// The one form of a command's failure: "quire COMMAND: line" on err for every line of message
// (a message may list several problems); returns kExitProblem.
int Fail(std::ostream& err, const std::string& command, const std::string& message);

// A wrong command line: "quire COMMAND: message" and where to read more, on err; returns
// kExitUsage. message is one line naming what is missing or wrong.
int UsageError(std::ostream& err, const std::string& command, const std::string& message);

// The end every command that writes one file (-o OUTPUT) shares: output refused where it is
// one of inputs (CheckOutputIsNoInput), then write(); on success "OUTPUT" and then said on
// out, otherwise the failure in the one form (Fail). Returns the exit status.
int WriteOutput(std::ostream& out, std::ostream& err, const std::string& command,
                const std::string& output, const std::vector<InputFile>& inputs,
                const std::function<Status()>& write, const std::string& said = "");

// After make or rehost wrote book: one line on err when its reader is a Linux program that is
// not portable (the book opens only where Qt and SDL are installed), saying how to make one
// that opens anywhere. Nothing otherwise.
void WarnIfNotPortable(std::ostream& err, const std::string& command, const std::string& book);

// "1 chapter", "2 chapters".
std::string Plural(int64_t count, const std::string& noun);

// The reader program: --reader, or the reader for the system --for names (linux, the default:
// quire-reader; windows: quire-reader.exe) beside quire or where an installation puts it; it
// must be a regular file. Returns kExitOk, else says why (UsageError for a wrong --for, Fail
// otherwise) and returns the exit status to end with.
int ResolveReader(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                  std::string* reader);

// The code page --code-page names (nullptr when it is not given). Returns kExitOk, else says
// which numbers it takes (UsageError) and returns the exit status to end with.
int ResolveCodePage(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                    const CodePage** codePage);

}  // namespace quire

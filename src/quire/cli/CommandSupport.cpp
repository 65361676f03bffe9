/*
 * Helpers shared by the commands: the two failure forms and their exit codes, the common end of
 * writing one output file, a portability warning, plural wording, and resolving --reader/--for and
 * --code-page from the parsed options. Each resolver returns kExitOk, or an exit status after it
 * has already printed why.
 */
#include "quire/cli/CommandSupport.h"

#include <sys/stat.h>

#include <ostream>
#include <sstream>

#include "quire/cli/CommandLine.h"
#include "quire/inspect/ReaderLinkageReport.h"
#include "quire/system/CompanionPrograms.h"
#include "quire/text/CodePages.h"
#include "runtime/IntegerText.h"

namespace quire {

// Each line gets its own "quire COMMAND: " prefix. An empty message prints nothing and still
// returns kExitProblem.
int Fail(std::ostream& err, const std::string& command, const std::string& message) {
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        err << "quire " << command << ": " << line << "\n";
    }
    return kExitProblem;
}

int UsageError(std::ostream& err, const std::string& command, const std::string& message) {
    err << "quire " << command << ": " << message << "\nTry 'quire " << command << " --help'.\n";
    return kExitUsage;
}

int WriteOutput(std::ostream& out, std::ostream& err, const std::string& command,
                const std::string& output, const std::vector<InputFile>& inputs,
                const std::function<Status()>& write, const std::string& said) {
    // write() runs only when output is none of the inputs.
    Status s = CheckOutputIsNoInput(output, inputs);
    if (s.ok()) s = write();
    if (!s.ok()) return Fail(err, command, s.message());
    // said follows the path directly, so it must bring its own leading space.
    out << output << said << "\n";
    return kExitOk;
}

void WarnIfNotPortable(std::ostream& err, const std::string& command, const std::string& book) {
    const std::string warning = ReaderLinkageReport(book).NotPortableWarning();
    // An empty warning means the reader is portable, and nothing is printed.
    if (!warning.empty()) err << "quire " << command << ": " << book << ": " << warning << "\n";
}

std::string Plural(int64_t count, const std::string& noun) {
    // Only "s" is appended: Plural(0, "chapter") gives "0 chapters".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

int ResolveReader(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                  std::string* reader) {
    // Presence is tested in values, so "--reader=" with an empty value counts as given.
    const bool given = parsed.values.count("--reader") != 0;
    const bool system = parsed.values.count("--for") != 0;
    if (given && system) {
        return UsageError(err, command,
                          "--reader and --for name the reader twice; give one of them");
    }
    // Without --for the target is linux, so with neither option the reader is the companion
    // quire-reader.
    const std::string target = system ? parsed.Value("--for") : "linux";
    if (target != "linux" && target != "windows") {
        return UsageError(err, command, "--for takes linux or windows, not \"" + target + "\"");
    }
    *reader = given
                  ? parsed.Value("--reader")
                  : CompanionProgram(target == "windows" ? kWindowsReaderProgram : kReaderProgram);
    struct stat info {};
    // A missing path and one that is not a regular file (a directory, say) both fail; the message
    // depends on whether the user named the path.
    if (::stat(reader->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return kExitOk;
    return Fail(err, command,
                given ? *reader + ": no reader program there (it must be a regular file)"
                      : "no reader program " + *reader +
                            " (it is looked for beside quire; give one with --reader PATH)");
}

int ResolveCodePage(const ParsedCommand& parsed, const std::string& command, std::ostream& err,
                    const CodePage** codePage) {
    *codePage = nullptr;
    const auto given = parsed.values.find("--code-page");
    // An absent option leaves codePage null and succeeds.
    if (given == parsed.values.end()) return kExitOk;
    // A non-integer and an unknown number both end in the same usage message.
    if (const std::optional<int32_t> number = ParseInteger(given->second)) {
        *codePage = FindCodePage(*number);
    }
    if (*codePage != nullptr) return kExitOk;
    return UsageError(
        err, command,
        "--code-page takes one of " + CodePageNumbers() + ", not \"" + given->second + "\"");
}

}  // namespace quire

/*
 * Dispatches the quire command line. The help and version words are handled first; any other name
 * is looked up in a fixed table of commands, and its words are parsed against its syntax. The
 * command then runs by its own run, by a run from CommandRuns, or by a hand-over to the EPUB
 * program, in that order. The overview help is laid out from the same table, with synopses and
 * summaries wrapped to 80 columns. RunQuireProgram puts the tool on descriptor-backed streams and
 * turns a success whose output could not be written into exit status 1.
 */
#include "quire/cli/QuireTool.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <ostream>
#include <sstream>

#include "quire/cli/Commands.h"
#include "quire/cli/DescriptorOutput.h"
#include "quire/cli/EpubHandOver.h"
#include "quire/text/Suggestion.h"

#ifndef QUIRE_VERSION
// Used when the build defines no QUIRE_VERSION, so --version still prints a line.
#define QUIRE_VERSION "unknown"
#endif

namespace quire {

namespace {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        MakeCommand(), ListCommand(),   CheckCommand(),  UnpackCommand(), RehostCommand(),
        FindCommand(), ExportCommand(), ImportCommand(), OpenCommand(),
    };
    return commands;
}

// Returns nullptr for any unknown name, including help and version, which are not in the table.
const Command* CommandNamed(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const Command& command : Commands()) names.push_back(command.name);
    // help and version are accepted words without being table entries, so the suggestions for a
    // mistyped name must include them.
    names.push_back("help");
    names.push_back("version");
    return names;
}

// text as lines of at most width characters, broken between words and never inside a bracketed
// group such as "[--reader PATH]" (a longer word or group stands alone).
std::vector<std::string> Wrap(const std::string& text, size_t width) {
    std::vector<std::string> groups;
    std::istringstream words(text);
    int depth = 0;
    // A word joins the open group while depth is above zero. Depth is updated after the word is
    // placed, so the word holding '[' starts a group and the one holding ']' closes it. "BOOK
    // [--json] [--code-page N]" gives BOOK, [--json] and [--code-page N].
    for (std::string word; words >> word;) {
        if (depth > 0) {
            groups.back() += " " + word;
        } else {
            groups.push_back(word);
        }
        depth += int(std::count(word.begin(), word.end(), '[')) -
                 int(std::count(word.begin(), word.end(), ']'));
    }
    // Starts with one empty line, so even empty text gives one line. OverviewEntry relies on this
    // when it reads summary[0].
    std::vector<std::string> lines(1);
    for (const std::string& word : groups) {
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= width) {
            line += " " + word;
        } else {
            // A group that does not fit starts a new line, and it stays whole even when it is
            // wider than width.
            lines.push_back(word);
        }
    }
    return lines;
}

// A command's lines in the overview: "  NAME SYNOPSIS", the synopsis continued under itself,
// and the summary at kSummaryColumn, beside the synopsis's last line when that leaves room and
// below it otherwise. No line is longer than kOverviewWidth.
std::string OverviewEntry(const Command& command) {
    constexpr size_t kOverviewWidth = 79;  // characters before the newline: 80 columns
    constexpr size_t kSummaryColumn = 41;
    const std::string head = "  " + std::string(command.name) + " ";
    std::vector<std::string> left = Wrap(command.synopsis, kOverviewWidth - head.size());
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = (i == 0 ? head : std::string(head.size(), ' ')) + left[i];
    }
    const std::vector<std::string> summary = Wrap(command.summary, kOverviewWidth - kSummaryColumn);
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        std::string line = left[i];
        // Only the synopsis's last line can carry the summary, and only when it ends before column
        // 41. "  make MANIFEST -o OUT [--reader PATH | --for SYSTEM]" is 53 wide, so make's
        // summary starts on the next line, indented to column 41.
        if (i + 1 == left.size() && line.size() < kSummaryColumn) {
            line.resize(kSummaryColumn, ' ');
            line += summary[next++];
        }
        text += line + "\n";
    }
    for (; next < summary.size(); ++next) {
        text += std::string(kSummaryColumn, ' ') + summary[next] + "\n";
    }
    return text;
}

std::string Overview() {
    std::string text =
        "quire: makes and examines Quire books (a reader program with the book behind it)\n\n"
        "usage: quire COMMAND [ARGUMENTS] [OPTIONS]\n\ncommands:\n";
    for (const Command& command : Commands()) text += OverviewEntry(command);
    text +=
        "\n`quire COMMAND --help` tells more about one command; `quire --version` the version.\n"
        "The reader program is quire-reader beside quire (or where it is installed) unless\n"
        "--reader gives another.\n"
        "Exit status: 0 success, 1 a problem with the book or manifest (find: nothing found)\n"
        "or output that could not be written, 2 a wrong command line.\n";
    return text;
}

int Usage(std::ostream& err, const std::string& message) {
    err << "quire: " << message << "\nTry 'quire --help'.\n";
    return kExitUsage;
}

int Help(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args[0] is the help word itself, so one word means the overview and two mean one command's
    // help.
    if (args.size() < 2) {
        out << Overview();
        return kExitOk;
    }
    if (args.size() > 2) return Usage(err, "help takes one command name");
    if (const Command* command = CommandNamed(args[1])) {
        out << command->help;
        return kExitOk;
    }
    return Usage(err, "no command '" + args[1] + "'" + DidYouMean(args[1], CommandNames()));
}

}  // namespace

std::string VersionText() { return std::string("quire ") + QUIRE_VERSION + "\n"; }

int RunQuireTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const CommandRuns& runs) {
    try {
        if (args.empty()) return Usage(err, "no command given");
        const std::string& name = args[0];
        if (name == "--help" || name == "-h" || name == "help") return Help(args, out, err);
        if (name == "--version" || name == "-V" || name == "version") {
            if (args.size() > 1) return Usage(err, "unexpected argument '" + args[1] + "'");
            out << VersionText();
            return kExitOk;
        }
        const Command* command = CommandNamed(name);
        if (command == nullptr) {
            std::string hint = DidYouMean(name, CommandNames());
            // A name that looks like an option and resembles no command is compared with --help
            // and --version instead.
            if (hint.empty() && name.starts_with("-")) {
                hint = DidYouMean(name, {"--help", "--version"});
            }
            return Usage(err, (name.starts_with("-") ? "unknown option '" : "unknown command '") +
                                  name + "'" + hint);
        }
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // The command name is dropped, so the parser sees only the command's own words.
        const Result<ParsedCommand> parsed = ParseCommand(rest, command->syntax);
        if (!parsed.ok()) return UsageError(err, name, parsed.status().message());
        if (parsed->help) {
            out << command->help;
            return kExitOk;
        }
        // A run in the command wins over one in runs. With neither, the full args, command name
        // included, go to the EPUB program.
        if (command->run) return command->run(parsed.value(), out, err);
        if (auto given = runs.find(name); given != runs.end()) {
            return given->second(parsed.value(), out, err);
        }
        return HandOverToEpubProgram(args, err);
    } catch (const std::exception& e) {
        err << "quire: " << e.what() << "\n";
        return kExitProblem;
    }
}

int RunQuireProgram(const std::vector<std::string>& args, const CommandRuns& runs) {
    DescriptorOutput out(STDOUT_FILENO);
    DescriptorOutput err(STDERR_FILENO);
    err.setf(std::ios::unitbuf);  // a message is out before whatever comes next
    int code = RunQuireTool(args, out, err, runs);
    // Finish gives the error number of a failed write to standard output, 0 when everything was
    // written; strerror turns it into the message below.
    const int outError = out.Finish();
    if (outError != 0) {
        // The message names the command only when args[0] is a known one.
        const bool command = !args.empty() && CommandNamed(args[0]) != nullptr;
        err << "quire" << (command ? " " + args[0] : std::string()) << ": "
            << "cannot write to standard output: " << std::strerror(outError)
            << " (what was printed is lost)\n";
    }
    // Standard error is finished after the message above so that the message is among what it
    // writes. A failure of standard error itself cannot be reported anywhere.
    const int errError = err.Finish();
    // A failing status already says the run went wrong, and which way; only a success is
    // not true when its output went nowhere.
    if ((outError != 0 || errError != 0) && code == kExitOk) code = kExitProblem;
    return code;
}

}  // namespace quire

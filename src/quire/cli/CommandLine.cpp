/*
 * Parses a command's words against its CommandSyntax in one left-to-right pass. Each word becomes
 * a positional, the "--" end mark, a help switch, a flag or a value option. Long "--name=value"
 * words are split and short forms are mapped to their long names before the lookup. The first
 * error returns at once as InvalidArgument. The count of positionals is checked only after the
 * pass, and only when help was not asked for.
 */
#include "quire/cli/CommandLine.h"

#include "quire/text/Suggestion.h"

namespace quire {

namespace {

// The names offered to DidYouMean: value options, flags and "--help".
std::vector<std::string> KnownOptions(const CommandSyntax& syntax) {
    std::vector<std::string> known(syntax.valueOptions.begin(), syntax.valueOptions.end());
    known.insert(known.end(), syntax.flags.begin(), syntax.flags.end());
    known.push_back("--help");
    return known;
}

}  // namespace

Result<ParsedCommand> ParseCommand(const std::vector<std::string>& args,
                                   const CommandSyntax& syntax) {
    ParsedCommand result;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" is shorter than two characters and so stays positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (arg.starts_with("--")) {
            // Only the first '=' splits: "--output=a=b" gives the value "a=b".
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                hasValue = true;
            }
        } else if (auto it = syntax.shortForms.find(arg.substr(0, 2));
                   it != syntax.shortForms.end()) {
            // "-oFILE": the rest of the word is the value of a short option that takes one.
            if (arg.size() > 2 && syntax.valueOptions.count(it->second)) {
                value = arg.substr(2);
                hasValue = true;
            } else if (arg.size() > 2) {
                // A flag with more letters after it, such as "-jx" for a flag "-j", is refused;
                // short flags are not bundled. The message quotes the word as given.
                return Status::InvalidArgument("unknown option '" + args[i] + "'");
            }
            // A short word missing from shortForms keeps its own spelling, so "-x" ends as an
            // unknown option.
            arg = it->second;
        }
        if (syntax.flags.count(arg)) {
            if (hasValue) {
                return Status::InvalidArgument("option '" + arg + "' takes no value");
            }
            result.flags.insert(arg);
        } else if (syntax.valueOptions.count(arg)) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    return Status::InvalidArgument("option '" + arg + "' needs a value");
                }
                // The next word is taken as the value even when it starts with "-": "-o --json"
                // gives "--output" the value "--json".
                value = args[++i];
            }
            // A value option may appear once; a repeated flag is simply kept once in the set.
            if (result.values.count(arg)) {
                return Status::InvalidArgument("option '" + arg + "' is given twice");
            }
            result.values[arg] = value;
        } else {
            return Status::InvalidArgument("unknown option '" + arg + "'" +
                                           DidYouMean(arg, KnownOptions(syntax)));
        }
    }
    if (!result.help && result.positionals.size() < syntax.positionals.size()) {
        // With positionals {"BOOK", "TEXT"} and one word given, the message is "missing TEXT".
        return Status::InvalidArgument("missing " + syntax.positionals[result.positionals.size()]);
    }
    if (!result.help && result.positionals.size() > syntax.positionals.size()) {
        return Status::InvalidArgument("unexpected argument '" +
                                       result.positionals[syntax.positionals.size()] + "'");
    }
    return result;
}

}  // namespace quire

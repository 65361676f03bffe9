#include "quire/cli/CommandLine.h"

#include "quire/text/Suggestion.h"

namespace quire {

namespace {

std::vector<std::string> KnownOptions(const CommandSyntax& syntax) {
    std::vector<std::string> known(syntax.valueOptions.begin(), syntax.valueOptions.end());
    known.insert(known.end(), syntax.flags.begin(), syntax.flags.end());
    known.push_back("--help");
    return known;
}

}  // namespace

bool ParseCommand(const std::vector<std::string>& args, const CommandSyntax& syntax,
                  ParsedCommand* parsed, std::string* error) {
    ParsedCommand result;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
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
                *error = "unknown option '" + args[i] + "'";
                return false;
            }
            arg = it->second;
        }
        if (syntax.flags.count(arg)) {
            if (hasValue) {
                *error = "option '" + arg + "' takes no value";
                return false;
            }
            result.flags.insert(arg);
        } else if (syntax.valueOptions.count(arg)) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    *error = "option '" + arg + "' needs a value";
                    return false;
                }
                value = args[++i];
            }
            if (result.values.count(arg)) {
                *error = "option '" + arg + "' is given twice";
                return false;
            }
            result.values[arg] = value;
        } else {
            *error = "unknown option '" + arg + "'" + DidYouMean(arg, KnownOptions(syntax));
            return false;
        }
    }
    if (!result.help && result.positionals.size() < syntax.positionals.size()) {
        *error = "missing " + syntax.positionals[result.positionals.size()];
        return false;
    }
    if (!result.help && result.positionals.size() > syntax.positionals.size()) {
        *error = "unexpected argument '" + result.positionals[syntax.positionals.size()] + "'";
        return false;
    }
    *parsed = std::move(result);
    return true;
}

}  // namespace quire

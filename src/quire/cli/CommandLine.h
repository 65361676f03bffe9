#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/Result.h"

namespace quire {

// What one command accepts: options that take a value ("--output", with "-o" as its short
// form) and flags ("--json"). "--name=value", "--name value", "-o value" and "-ovalue" all
// work; "--" ends the options, so later arguments are positional even when they start with
// "-". positionals names the arguments the command needs, in order, for messages.
struct CommandSyntax {
    std::set<std::string> valueOptions;
    std::set<std::string> flags;
    std::map<std::string, std::string> shortForms;  // "-o" -> "--output"
    std::vector<std::string> positionals;           // exactly these, e.g. {"BOOK", "TEXT"}
};

struct ParsedCommand {
    std::vector<std::string> positionals;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;  // "--help" or "-h" anywhere before "--"

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::string Value(const std::string& option) const {
        auto it = values.find(option);
        return it == values.end() ? std::string() : it->second;
    }
};

// Parses args (the words after the command name). A usage error (kInvalidArgument) says in one
// line what is missing or wrong (with a "did you mean" for a mistyped option).
Result<ParsedCommand> ParseCommand(const std::vector<std::string>& args,
                                   const CommandSyntax& syntax);

}  // namespace quire

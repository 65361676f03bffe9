#include "quire/cli/EpubHandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "quire/cli/CommandSupport.h"
#include "quire/system/CompanionPrograms.h"

namespace quire {

namespace {

// The first word quire-epub is given when quire hands over; the next is quire's path. A word
// no command line of quire's can begin with, so quire-epub run by hand is plain quire.
constexpr char kHandOverMark[] = "--handed-over-by";

}  // namespace

int HandOverToEpubProgram(const std::vector<std::string>& args, std::ostream& err) {
    const std::string& command = args.front();
    const std::string program = FindCompanionProgram(kEpubProgram);
    if (program.empty()) {
        return Fail(err, command,
                    "no program " + CompanionProgram(kEpubProgram) +
                        " (it does export and import, and is looked for beside quire)");
    }
    std::vector<std::string> words = {program, kHandOverMark, ToolProgram()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return Fail(err, command, "cannot run " + program + ": " + std::strerror(errno));
}

std::vector<std::string> TakeHandOver(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == kHandOverMark) {
        SetToolProgram(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    return args;
}

}  // namespace quire

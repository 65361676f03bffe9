// The manual page and the shell completions name every command and option the tool has, so a
// command added to the tool without them fails here.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

class QuireDocsTest : public QuireTest {};

// The command names of `quire --help`, and the long options of each command's help.
std::set<std::string> Commands(const std::string& overview) {
    std::set<std::string> names;
    std::regex line(R"(\n  ([a-z]+) )");
    for (std::sregex_iterator it(overview.begin(), overview.end(), line), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST_F(QuireDocsTest, ManualAndCompletionsNameEveryCommandAndOption) {
    const std::string manual = ReadFile(fs::path(QUIRE_SOURCE_DIR) / "docs/man/quire.1");
    const std::string bash = ReadFile(fs::path(QUIRE_SOURCE_DIR) / "completions/quire.bash");
    const std::string zsh = ReadFile(fs::path(QUIRE_SOURCE_DIR) / "completions/_quire");
    const std::set<std::string> commands = Commands(Quire({"--help"}).out);
    ASSERT_GE(commands.size(), 6u);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        EXPECT_NE(manual.find(".B quire " + command), std::string::npos);
        EXPECT_NE(bash.find(command + ")"), std::string::npos);
        EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos);
        const std::string help = Quire({command, "--help"}).out;
        std::regex option(R"(--[a-z][a-z-]+)");
        for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
            const std::string name = (*it)[0];
            if (name == "--help") continue;
            SCOPED_TRACE(name);
            EXPECT_NE(manual.find(name.substr(2)), std::string::npos);
            EXPECT_NE(bash.find(name), std::string::npos);
            EXPECT_NE(zsh.find(name), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace quire::test

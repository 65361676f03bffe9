/*
 * Implements the check command. RunCheck passes the book through CheckContents into an
 * ItemJudgingCheck, which reports into a CheckReport that prints on out. CheckCommand pairs it
 * with its syntax and help.
 */
#include "quire/cli/Commands.h"

#include "quire/inspect/CheckReport.h"
#include "quire/inspect/ContentsCheck.h"
#include "quire/judge/BookItemChecks.h"

namespace quire {

namespace {

int RunCheck(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
    const std::string& path = parsed.positionals[0];
    CheckReport report(path, out);
    ItemJudgingCheck judged(path, report);
    ContentsVerdict verdict;
    // Only a failure to read the book ends here (exit 1), before either finisher runs; problems
    // found in the book are counted by the report.
    if (Status s = CheckContents(path, judged, &verdict); !s.ok()) {
        return Fail(err, "check", s.message());
    }
    // The judging check is finished before the report it writes into.
    judged.Finish();
    report.Finish();
    // Only counted problems decide the exit status; per the help text, warnings do not count.
    return report.problems() > 0 ? kExitProblem : kExitOk;
}

}  // namespace

Command CheckCommand() {
    return {"check",
            "BOOK",
            "report every problem a reader would meet",
            {{}, {}, {}, {"BOOK"}},
            R"(usage: quire check BOOK

Reports every problem a reader of BOOK would meet, one a line with the line of the contents
block: ranges outside the stored items or reversed, number lines that are not integers,
incomplete records, unknown colour names, a Ctrl-Z inside the block, and more. Every picture
and sound is judged by the reader's own decoders (in quire-picture, which comes with quire):
one the reader cannot show or play, or shows only in part, is named with the reason. Of each
kind of problem the first 100 are shown and the rest counted on one line ("... and N more such
problems"). Warnings of what makes the book hard to read but not wrong (colours with too
little contrast, a picture far larger than its room, an empty chapter title) are said as
make says them and do not count. Prints "ok" and exits 0 when there is no problem, exits 1
otherwise. Like list, check reads the book a chapter at a time: its memory does not grow
with the book.
)",
            RunCheck};
}

}  // namespace quire

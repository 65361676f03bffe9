// quire-picture: what `quire` needs of the window toolkit and the sound decoders, in a program
// of its own so that `quire` itself stays free of them.
//   quire-picture png IN OUT    any picture a book may hold (BMP of every kind, WMF, ...) as PNG
//   quire-picture bmp IN OUT    PNG, JPEG, GIF (or any of the above) as a 24-bit BMP
//   quire-picture judge BOOK    judges the items standard input names (container/JudgeProtocol.h)
//                               and answers each on standard output
// Exit status 0 on success, 1 with a message on standard error otherwise, 2 on a wrong call.
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "container/JudgeProtocol.h"
#include "container/RuntimeDirectory.h"
#include "container/SignalCleanup.h"
#include "picturetool/BookItemJudge.h"
#include "platform/pictures/PictureConversion.h"

namespace quire {

namespace {

int Usage() {
    std::fprintf(stderr, "usage: quire-picture png|bmp IN OUT\n       quire-picture judge BOOK\n");
    return 2;
}

// Answers every request line until standard input ends. The answers go to the standard output
// the program was given; everything else that writes to standard output (a decoder's library
// chatting) is sent to standard error instead, so that nothing can break an answer line.
int JudgeItems(const std::string& bookPath) {
    const int answerFd = ::dup(STDOUT_FILENO);
    std::FILE* answers = answerFd < 0 ? nullptr : ::fdopen(answerFd, "w");
    if (answers == nullptr || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "quire-picture: no standard output for the answers\n");
        return 1;
    }
    // The judge opens sounds but never plays them: no output device is needed or touched.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    BookItemJudge judge;
    if (Status s = judge.Open(bookPath); !s.ok()) {
        std::fprintf(stderr, "quire-picture: %s\n", s.message().c_str());
        return 1;
    }
    for (std::string line; std::getline(std::cin, line);) {
        const std::optional<JudgeRequest> request = ParseJudgeRequest(line);
        if (!request) {
            std::fprintf(stderr, "quire-picture: not a request line: %.80s\n", line.c_str());
            return 2;
        }
        // One answer at a time, at once: the asking side may wait for it before it asks more.
        const std::string answer = FormatJudgeAnswer(judge.Judge(*request));
        if (std::fwrite(answer.data(), 1, answer.size(), answers) != answer.size() ||
            std::fflush(answers) != 0) {
            return 1;  // the asking side is gone
        }
    }
    std::fclose(answers);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool convert = argc == 4 && (mode == "png" || mode == "bmp");
    const bool judge = argc == 3 && mode == "judge";
    if (!convert && !judge) return Usage();
    // Metafile text needs fonts, which need a GUI application, but nothing is shown: always
    // offscreen, whatever the session names (xcb over ssh or in cron, with no display, would
    // end the program before its first picture).
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A runtime directory of its own when the session has none: the toolkit's complaint about
    // the missing one would otherwise land in the report of the tool that ran this.
    SignalCleanup::Install();
    const RuntimeDirectory runtimeDirectory;
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (judge) return JudgeItems(argv[2]);
    const PictureTarget target = mode == "png" ? PictureTarget::kPng : PictureTarget::kBmp;
    const QString error = ConvertPicture(argv[2], argv[3], target);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace quire

int main(int argc, char** argv) { return quire::main(argc, argv); }

/*
 * Decides which file a start reads and, when no book turned up, says what is wrong with it.
 * ProgramCarriesBook tests the program file for a whole book or for any bytes past its ELF image;
 * ChooseStartupBook decides by that test, and StartupProblemLine probes the chosen path with stat
 * and open.
 */
#include "reader/StartupBook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "container/BookSession.h"
#include "container/BookTrailer.h"
#include "container/ProgramLinkage.h"
#include "runtime/FileContext.h"
#include "runtime/UntypedFile.h"
#include "tools/StartupProblem.h"

namespace quire {
namespace {

// True only when the file opens as a book and its contents are located.
bool CarriesBook(const std::string& path) {
    FileContext files;
    UntypedFile file(files);
    if (!OpenBookFile(path, file).ok()) return false;
    const bool book = LocateContents(file).ok();
    file.Close();
    files.TakePending();
    return book;
}

// True when something lies behind the program image: a book, perhaps a damaged one.
bool HasBytesBehindProgram(const std::string& path) {
    // A file that cannot be stat'ed, or is not ELF, has nothing behind it by this test. Example: a
    // size of 5000 with an image end of 4096 is true.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    ProgramLinkage linkage;
    if (!ReadProgramLinkageOf(path, &linkage).ok() ||
        linkage.format != ProgramLinkage::Format::kElf)
        return false;
    return uint64_t(info.st_size) > linkage.imageEnd;
}

QString ProblemLine(StartupProblem problem, const std::string& path, int error = 0) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    const std::string reason =
        error ? QString::fromLocal8Bit(std::strerror(error)).toStdString() : std::string();
    return QString::fromStdString(StartupProblemText(problem, name.toStdString(), reason));
}

}  // namespace

bool ProgramCarriesBook(const std::string& ownFile) {
    return CarriesBook(ownFile) || HasBytesBehindProgram(ownFile);
}

StartupBook ChooseStartupBook(const std::string& ownFile, const std::string& programPath,
                              const std::vector<std::string>& arguments) {
    const bool ownBook = ProgramCarriesBook(ownFile);
    // With a book behind the program, its own file is read whatever the arguments. With no book
    // and no arguments, that file is kept and marked bare. Otherwise the first argument is both
    // path and name.
    if (ownBook || arguments.empty()) return {ownFile, programPath, !ownBook};
    return {arguments.front(), arguments.front(), false};
}

QString StartupProblemLine(const StartupBook& book) {
    if (book.bareReader) return ProblemLine(StartupProblem::kBareReader, {});
    struct stat info {};
    if (::stat(book.path.c_str(), &info) != 0) {
        // Taken at once so the next calls cannot change it; missing or a non-directory in the path
        // reads as missing, anything else as unreadable.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return ProblemLine(StartupProblem::kMissing, book.knownName);
        return ProblemLine(StartupProblem::kUnreadable, book.knownName, error);
    }
    if (!S_ISREG(info.st_mode)) return ProblemLine(StartupProblem::kNotAFile, book.knownName);
    // Opened only to test that it can be read; a readable regular file falls through to holding no
    // book.
    const int fd = ::open(book.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ProblemLine(StartupProblem::kUnreadable, book.knownName, errno);
    ::close(fd);
    return ProblemLine(StartupProblem::kNoBook, book.knownName);
}

}  // namespace quire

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

namespace quire {
namespace {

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
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    ProgramLinkage linkage;
    if (!ReadProgramLinkageOf(path, &linkage).ok() ||
        linkage.format != ProgramLinkage::Format::kElf)
        return false;
    return uint64_t(info.st_size) > linkage.imageEnd;
}

QString Quoted(const std::string& path) {
    return QStringLiteral("\"%1\"").arg(QFile::decodeName(QByteArray::fromStdString(path)));
}

QString CannotBeRead(const QString& name, int error) {
    return name +
           QStringLiteral(" cannot be read: %1.").arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

StartupBook ChooseStartupBook(const std::string& ownFile, const std::string& programPath,
                              const std::vector<std::string>& arguments) {
    const bool ownBook = CarriesBook(ownFile) || HasBytesBehindProgram(ownFile);
    if (ownBook || arguments.empty()) return {ownFile, programPath, !ownBook};
    return {arguments.front(), arguments.front(), false};
}

QString StartupProblemLine(const StartupBook& book) {
    if (book.bareReader) {
        return QStringLiteral(
            "This reader has no book behind it. Make a book with \"quire make MANIFEST -o "
            "BOOK\", or open one with \"quire-reader BOOK\" or \"quire open BOOK\".");
    }
    const QString name = Quoted(book.knownName);
    struct stat info {};
    if (::stat(book.path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return name + QStringLiteral(" does not exist.");
        return CannotBeRead(name, error);
    }
    if (!S_ISREG(info.st_mode)) return name + QStringLiteral(" cannot be read: it is not a file.");
    const int fd = ::open(book.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return CannotBeRead(name, errno);
    }
    ::close(fd);
    return name + QStringLiteral(" holds no book, or a damaged one.");
}

}  // namespace quire

#include "reader/ReaderApplication.h"

#include <unistd.h>

#include <exception>

#include "reader/ErrorBox.h"
#include "reader/WindowFonts.h"

namespace quire {

ReaderApplication::ReaderApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The window's own font is the application's: the style then measures with the face the
    // window draws with, instead of loading the system's default face as well.
    setFont(WindowFonts::Window());
}

std::string ReaderApplication::BookFile() {
    if (::access(kOwnProgramFile, R_OK) == 0) return kOwnProgramFile;
    return applicationFilePath().toStdString();
}

bool ReaderApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorBox(activeWindow(), QString::fromUtf8(error.what()));
    }
    return false;
}

}  // namespace quire
